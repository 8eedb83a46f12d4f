// SPDX-License-Identifier: MIT
// Writes the benchmark's files of random signed 32-bit integers:
//   generate DIR MEGABYTES
// DIR/same.txt    blanks between integers, LF now and then, some CR LF
// DIR/copy.txt    the same bytes
// DIR/last.txt    the same, but the last integer differs
// DIR/lines.txt   the same integers, one a line
// DIR/deco.txt    the same integers one a line, decorated: CR LF, leading
//                 zeros on a quarter of them, + on an eighth
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate DIR MEGABYTES\n");
        return 2;
    }
    std::string dir = argv[1];
    const double target = std::atof(argv[2]) * 1e6;
    std::FILE* same = std::fopen((dir + "/same.txt").c_str(), "wb");
    std::FILE* lines = std::fopen((dir + "/lines.txt").c_str(), "wb");
    std::FILE* deco = std::fopen((dir + "/deco.txt").c_str(), "wb");
    if (!same || !lines || !deco) return 1;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> value(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> gap(0, 99);
    double written = 0;
    int last = 0;
    std::uniform_int_distribution<int> eighth(0, 7), zeros(1, 3);
    std::string a, b, c;
    while (written < target) {
        last = value(random);
        std::string text = std::to_string(last);
        int g = gap(random);
        a += text;
        a += g < 85 ? " " : g < 97 ? "\n" : "\r\n";
        b += text;
        b += '\n';
        // A + on a quarter of the half that is not negative, an eighth in
        // all; zeros, drawn apart, on a quarter.
        bool negative = last < 0;
        int roll = eighth(random);
        if (!negative && eighth(random) < 2) c += '+';
        if (negative) c += '-';
        if (roll < 2) c.append(static_cast<std::size_t>(zeros(random)), '0');
        c.append(text, negative ? 1 : 0, std::string::npos);
        c += "\r\n";
        if (a.size() > (1 << 20)) {
            written += static_cast<double>(a.size());
            std::fwrite(a.data(), 1, a.size(), same);
            std::fwrite(b.data(), 1, b.size(), lines);
            std::fwrite(c.data(), 1, c.size(), deco);
            a.clear();
            b.clear();
            c.clear();
        }
    }
    a += "\n";
    std::fwrite(a.data(), 1, a.size(), same);
    std::fwrite(b.data(), 1, b.size(), lines);
    std::fwrite(c.data(), 1, c.size(), deco);
    std::fclose(same);
    std::fclose(lines);
    std::fclose(deco);

    // copy.txt and last.txt: same.txt again, last.txt with its final integer changed.
    std::FILE* in = std::fopen((dir + "/same.txt").c_str(), "rb");
    std::FILE* copy = std::fopen((dir + "/copy.txt").c_str(), "wb");
    std::FILE* changed = std::fopen((dir + "/last.txt").c_str(), "wb");
    if (!in || !copy || !changed) return 1;
    std::string block(1 << 20, '\0');
    std::string tail;
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
        std::fwrite(block.data(), 1, n, copy);
        tail.append(block.data(), n);
        if (tail.size() > (4 << 20)) {
            std::fwrite(tail.data(), 1, tail.size() - 64, changed);
            tail.erase(0, tail.size() - 64);
        }
    }
    std::string lastText = std::to_string(last);
    std::size_t at = tail.rfind(lastText);
    tail.replace(at, lastText.size(),
                 std::to_string(last == 0 ? 1 : last / 2 + (last > 0 ? -1 : 1)));
    std::fwrite(tail.data(), 1, tail.size(), changed);
    std::fclose(in);
    std::fclose(copy);
    std::fclose(changed);
    return 0;
}
