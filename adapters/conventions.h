// SPDX-License-Identifier: MIT
// The judges' checker conventions. Each reads the arguments its judge passes
// and formats any result the way that judge takes it: exit status, files,
// standard output and standard error. One adapter serves every program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "judgement/result.h"
#include "platform/platform.h"

namespace adapters {

// A call as the convention reads its arguments.
struct Call {
    bool valid = false;
    std::string problem;  // when not valid: what is wrong with the arguments
    judgement::Test test;
    // Set by the driver once a result file or standard output could not be
    // written: the judge error then goes out on standard error alone.
    bool streamsOnly = false;
    // What one convention alone reads from its arguments.
    struct Kattis {
        std::string feedbackDir;
    } kattis;
    struct Testlib {
        std::string resultFile;  // empty: the message goes to standard error
        bool appes = false;      // the result file is the XML form
    } testlib;
};

// What to deliver, byte for byte.
struct Delivery {
    int status = 0;
    std::string out, err;                                    // standard output and error
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    // Whether the judge named the files' paths or only their folder.
    platform::NamedBy namedBy = platform::NamedBy::judge;
};

struct Convention {
    const char* name;
    // `program`: the name the program was called by, for the usage text.
    Call (*parse)(const std::string& program, const std::vector<std::string>& args);
    // `diagnosis`: one ASCII line for the jury, empty for none.
    Delivery (*format)(const judgement::Result& result, const std::string& diagnosis,
                       const Call& call);
    int failStatus;  // the status of a judge error, also when delivery fails
    // What the jury does when gridflip's answer holds one value per square.
    const char* valuesFix;
};

// The jury's note on a gridflip answer that holds one value per square, with
// the convention's way out.
std::string valuesHint(const Convention& convention);

// PROG input answer feedback_dir [arguments...] < output; 42 accepted, 43
// rejected, judgemessage.txt for the jury on a rejection or a judge error. The answer is the jury's
// output; the validator flag `values` asks for gridflip's one value per square.
extern const Convention kattis;
// PROG input answer output; the score on standard output, the message on
// standard error's first line and the jury's line after "ADMIN_MESSAGE:", 0
// for every verdict, non-zero for a judge error.
extern const Convention cms;
// PROG [--testset NAME] [--group NAME] input output answer [result_file
// [-appes]], the two options anywhere; 0 ok, 1 wa, 2 pe, 3 fail; UTF-8.
extern const Convention testlib;
// PROG input output answer [info ...]; 0 ok, 4 pe, 5 wa, 6 check failed.
// ejudge may show its checker's streams to the contestant: the message only,
// in no more bytes than ejudge shows whole.
extern const Convention ejudge;

// A judge error that is the caller's: bad arguments, undeliverable result.
judgement::Result judgeError(std::string message);

// UTF-8 as CMS shows it: the code points it refuses in a message (control
// characters but tab, and U+007F..U+00BF) become '?'.
std::string cmsSafe(const std::string& utf8);

// Bytes outside printable ASCII as \xNN, for a channel that takes no others.
std::string printableAscii(const std::string& text);

// Text for testlib's XML result: & < > " as entities, bytes below 0x20 as '.'.
std::string xmlSafe(const std::string& text);

}  // namespace adapters
