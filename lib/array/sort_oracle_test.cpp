// The script engine's orders, checked against a real ECMAScript engine: node builds the keys
// the way the system's script built them, runs the same sort statements and reads the
// positions back. Native only (node is a Linux program here).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::Variant;

#ifndef _WIN32

// A JSON string literal with every code unit outside printable ASCII escaped, so that
// surrogate pairs reach the engine as the same UTF-16 code units.
std::string jsonString(const vb::String& s) {
    std::string out = "\"";
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out.push_back(char(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            out += buf;
        }
    }
    return out + "\"";
}

std::string runNode(const std::string& script) {
    // One script file per process: test runs of several build trees share the temp folder.
    const std::string path = testing::TempDir() + "sort_oracle_" + std::to_string(::getpid()) + ".js";
    std::ofstream(path) << script;
    std::string output;
    if (FILE* p = popen(("node " + path + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        pclose(p);
    }
    std::remove(path.c_str());
    return output;
}

bool nodeAvailable() { return runNode("console.log('ok')") == "ok\n"; }

// The statements of the system's script for one order code, over the key array `arr`,
// printing the positions read back from the keys.
std::string statements(int code) {
    std::string s;
    switch (code) {
        case 1: s = "arr.sort();"; break;
        case 2: s = "arr.sort(); arr.reverse();"; break;
        case 3: s = "arr.sort(function (a,b){return a-b;});"; break;
        case 4: s = "arr.sort(function (a,b){return a-b;}); arr.reverse();"; break;
    }
    return "{ var arr = keys.slice(); " + s +
           "console.log(arr.map(function (x){return x.slice(-7)*1;}).join(',')); }\n";
}

std::string positionsOf(Variant result) {
    std::string out;
    const Variant list = result.array().get(2);
    const vb::Array& positions = list.array();
    for (int32_t i = 0; i <= positions.ubound(); ++i) {
        if (i) out += ",";
        out += vb::toUtf8(vb::CStr(positions.get(i)));
    }
    return out + "\n";
}

vb::String randomText(std::mt19937& rng) {
    static const std::vector<vb::String> pieces = {
        u"", u"-", u"/", u"#", u"|", u"/#", u"a", u"b", u"ab", u"A", u"0", u"1", u"9", u"10",
        u"中", u"文", u"\U0001F600", u"\U00020000", u"\uFF21", u" ", u"z"};
    vb::String s;
    const int parts = int(rng() % 4);
    for (int k = 0; k < parts; ++k) s += pieces[rng() % pieces.size()];
    return s;
}

TEST(SortOracle, TextOrdersMatchTheScriptEngine) {
    if (!nodeAvailable()) GTEST_SKIP() << "node is not installed";
    std::mt19937 rng(20240105);
    std::string script = "var keys;\n", ours;
    for (int round = 0; round <= 40; ++round) {
        std::vector<Variant> values;
        std::vector<vb::String> texts;
        // The last round is long: the sorts then take their way for long lists.
        const int n = round == 40 ? 3000 : 1 + int(rng() % 60);
        for (int i = 0; i < n; ++i) {
            // Repeats are frequent: half of the values copy an earlier one.
            vb::String t = (i > 0 && rng() % 2) ? texts[rng() % texts.size()] : randomText(rng);
            texts.push_back(t);
            values.emplace_back(t);
        }
        script += "keys = [";
        for (int i = 0; i < n; ++i) {
            char pos[16];
            std::snprintf(pos, sizeof pos, "%07d", i);
            script += (i ? "," : "") + jsonString(texts[i] + u"/#" + vb::fromUtf8(pos));
        }
        script += "];\n";
        for (int code : {1, 2}) {
            Variant data = vb::Array::vector(values);
            ours += positionsOf(myArray().mySort_JScript(data, 1, int16_t(code)));
            script += statements(code);
        }
    }
    EXPECT_EQ(ours, runNode(script));
}

TEST(SortOracle, NumberOrdersMatchTheScriptEngine) {
    if (!nodeAvailable()) GTEST_SKIP() << "node is not installed";
    std::mt19937 rng(7);
    std::string script =
        "function key(v, p){ var w = v >= 0 ? v + p/1e12 : v - p/1e12;"
        " var t = Math.abs(w).toFixed(12).replace(/^0\\./, '.');"
        " return (w < 0 ? '-' : '') + t; }\nvar keys;\n";
    std::string ours;
    for (int round = 0; round <= 40; ++round) {
        std::vector<Variant> values;
        std::vector<double> numbers;  // what the keys are made of: 0 for what is no number
        // The last round is long: the sorts then take their way for long lists.
        const int n = round == 40 ? 3000 : 1 + int(rng() % 60);
        for (int i = 0; i < n; ++i) {
            const int pick = int(rng() % 6);
            double v = double(int(rng() % 41) - 20) / 4;  // small: ties, negatives, fractions
            if (pick == 0) {
                values.emplace_back(u"x");
                v = 0;
            } else if (pick == 1) {
                values.emplace_back(u"");
                v = 0;
            } else if (pick == 2) {
                values.emplace_back(vb::CStr(Variant(v)));  // a numeric text
            } else {
                values.emplace_back(v);
            }
            numbers.push_back(v);
        }
        // The system's keys: value ± position / 10^12 in the pattern "#.000000000000".
        script += "keys = [";
        for (int i = 0; i < n; ++i) {
            char item[64];
            std::snprintf(item, sizeof item, "%skey(%.17g,%d)", i ? "," : "", numbers[i], i);
            script += item;
        }
        script += "];\n";
        for (int code : {3, 4}) {
            Variant data = vb::Array::vector(values);
            ours += positionsOf(myArray().mySort_JScript(data, 1, int16_t(code)));
            script += statements(code);
        }
    }
    EXPECT_EQ(ours, runNode(script));
}

#else

TEST(SortOracle, RunsNativelyOnly) { GTEST_SKIP() << "node runs on the native build"; }

#endif

}  // namespace
}  // namespace qm
