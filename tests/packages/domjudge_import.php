<?php
// SPDX-License-Identifier: MIT
// A problem package's output validator as DOMjudge takes it in and puts it
// on a judgehost, ported statement for statement from DOMjudge a023fd3:
//   ImportProblemService::searchAndAddValidator
//     (webapp/src/Service/ImportProblemService.php): the validator's files
//     written out by their base names, the run bit given to build and run,
//     the folder zipped again with `zip -r -j`;
//   DOMJudgeService::createImmutableExecutable
//     (webapp/src/Service/DOMJudgeService.php): each file of that zip
//     recorded with its content and whether it is executable;
//   JudgeDaemon::fetchExecutableInternal (judge/judgedaemon.main.php): each
//     recorded file written into the build folder, chmod 0755 where it was
//     recorded executable, and build required to be there and executable.
// The database and the web API between the two halves are left out: what
// the one records is what the other is served.
//
//   php domjudge_import.php PACKAGE_ZIP BUILD_DIR
//
// Prints one line per recorded file, "NAME executable" or "NAME
// not-executable"; exits 1 with DOMjudge's message where it refuses.

function refuse(string $message): never
{
    fwrite(STDERR, "$message\n");
    exit(1);
}

function startsWith(string $haystack, string $needle): bool
{
    return strncmp($haystack, $needle, strlen($needle)) === 0;
}

function endsWith(string $haystack, string $needle): bool
{
    return $needle === '' || substr($haystack, -strlen($needle)) === $needle;
}

// importZippedProblem's list of entries, then searchAndAddValidator.
function importValidator(string $packageZip, string $tmpDir): array
{
    $zip = new ZipArchive();
    if ($zip->open($packageZip) !== true) {
        refuse("cannot open $packageZip");
    }
    $zipEntries = [];
    for ($j = 0; $j < $zip->numFiles; $j++) {
        $zipEntries[$j] = $zip->getNameIndex($j);
    }

    $validatorFiles = [];
    foreach ($zipEntries as $filename) {
        foreach (['output_validators/', 'output_validator'] as $dir) {
            if (startsWith($filename, $dir) && !endsWith($filename, '/')) {
                $validatorFiles[] = $filename;
            }
        }
    }
    if (count($validatorFiles) == 0) {
        refuse('problem.yaml asks for a custom validator, but the zip holds no output_validators/ files.');
    }
    // File(s) have to share common directory. (DOMjudge's mb_substr and
    // mb_strrpos: the same on these ASCII names, without php-mbstring.)
    $validatorDir = substr($validatorFiles[0], 0, strrpos($validatorFiles[0], '/')) . '/';
    foreach ($validatorFiles as $validatorFile) {
        if (!startsWith($validatorFile, $validatorDir)) {
            refuse('Found multiple custom output validators.');
        }
    }
    $tmpzipfiledir = exec("mktemp -d --tmpdir=" . $tmpDir, $dontcare, $retval);
    if ($retval != 0) {
        refuse('Failed to create temporary directory.');
    }
    chmod($tmpzipfiledir, 0700);
    foreach ($validatorFiles as $validatorFile) {
        $content = $zip->getFromName($validatorFile);
        $filebase = basename($validatorFile);
        $newfilename = $tmpzipfiledir . "/" . $filebase;
        file_put_contents($newfilename, $content);
        if ($filebase === 'build' || $filebase === 'run') {
            chmod($newfilename, 0755);
        }
    }
    exec("zip -q -r -j '$tmpzipfiledir/outputvalidator.zip' '$tmpzipfiledir'", $dontcare, $retval);
    if ($retval != 0) {
        refuse('Failed to create ZIP file for output validator.');
    }
    $tempzipFile = tempnam($tmpDir, "executable-");
    file_put_contents($tempzipFile, file_get_contents($tmpzipfiledir . '/outputvalidator.zip'));
    $zipArchive = new ZipArchive();
    $zipArchive->open($tempzipFile, ZipArchive::CREATE);
    return createImmutableExecutable($zipArchive);
}

function createImmutableExecutable(ZipArchive $zip): array
{
    $propertyFile = 'domjudge-executable.ini';
    $files = [];
    for ($idx = 0; $idx < $zip->numFiles; $idx++) {
        $filename = basename($zip->getNameIndex($idx));
        if ($filename === $propertyFile) {
            continue;
        }
        // In doubt executable; the zip's own bits where it has them.
        $executableBit = true;
        if ($zip->getExternalAttributesIndex($idx, $opsys, $attr)
            && $opsys == ZipArchive::OPSYS_UNIX
            && (($attr >> 16) & 0100) === 0) {
            $executableBit = false;
        }
        if ($filename === 'build' || $filename === 'run') {
            $executableBit = true;
        }
        $files[] = [
            'filename' => $filename,
            'content' => $zip->getFromIndex($idx),
            'is_executable' => $executableBit,
        ];
    }
    return $files;
}

// The judgehost's half, up to the build.
function deploy(array $files, string $execbuilddir): void
{
    foreach ($files as $file) {
        $filename = $execbuilddir . '/' . $file['filename'];
        file_put_contents($filename, $file['content']);
        if ($file['is_executable']) {
            chmod($filename, 0755);
        }
    }
    $execbuildpath = $execbuilddir . '/build';
    if (!file_exists($execbuildpath)) {
        refuse("no build file: the judgehost would write its own");
    } elseif (!is_executable($execbuildpath)) {
        refuse("Invalid executable, file 'build' exists but is not executable.");
    }
}

if ($argc != 3) {
    refuse("usage: php domjudge_import.php PACKAGE_ZIP BUILD_DIR");
}
[$packageZip, $buildDir] = [$argv[1], $argv[2]];
$files = importValidator($packageZip, sys_get_temp_dir());
deploy($files, $buildDir);
foreach ($files as $file) {
    echo $file['filename'], ' ', $file['is_executable'] ? 'executable' : 'not-executable', "\n";
}
