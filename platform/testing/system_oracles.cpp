/*
 * Reads the system facts and adapter counters by paths separate from system_info, for tests to
 * compare against. scriptHostWindowsFacts writes a VBScript into the test folder and runs cscript
 * on it. It then parses the UTF-16 answer file into a map from property name to "Type:value".
 * procNetDev parses the kernel's /proc/net/dev through the Z: drive.
 */
#include "platform/testing/system_oracles.h"

#include <sstream>

#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/system_info.h"
#include "runtime/codepage.h"

namespace platform {

namespace {

// The script prints "END" last: the script host prints nothing and ends well when a script
// fails, so only the marker tells a complete answer.
constexpr char kScript[] =
    "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
    "Set out = fso.CreateTextFile(WScript.Arguments(0), True, True)\r\n"
    "Set svc = GetObject(\"winmgmts:\\\\\" & \".\" & \"\\root\\cimv2\")\r\n"
    "Set items = svc.ExecQuery(\"Select * from Win32_OperatingSystem\")\r\n"
    "For Each o In items\r\n"
    "  out.WriteLine \"Caption=\" & TypeName(o.Caption) & \":\" & o.Caption\r\n"
    "  out.WriteLine \"Version=\" & TypeName(o.Version) & \":\" & o.Version\r\n"
    "  out.WriteLine \"OSArchitecture=\" & TypeName(o.OSArchitecture) & \":\" & o.OSArchitecture\r\n"
    "  out.WriteLine \"Name=\" & TypeName(o.Name) & \":\" & o.Name\r\n"
    "  out.WriteLine \"CountryCode=\" & TypeName(o.CountryCode) & \":\" & o.CountryCode\r\n"
    "  out.WriteLine \"BuildNumber=\" & TypeName(o.BuildNumber) & \":\" & o.BuildNumber\r\n"
    "  out.WriteLine \"Primary=\" & TypeName(o.Primary) & \":\" & CStr(CLng(o.Primary))\r\n"
    "  out.WriteLine \"ProductType=\" & TypeName(o.ProductType) & \":\" & o.ProductType\r\n"
    "  out.WriteLine \"SerialNumber=\" & TypeName(o.SerialNumber) & \":\" & o.SerialNumber\r\n"
    "  Exit For\r\n"
    "Next\r\n"
    "out.WriteLine \"END\"\r\n"
    "out.Close\r\n";

}  // namespace

// The script takes the answer path as its only argument; its CreateTextFile call asks for a
// Unicode file, hence the UTF-16 decoding below.
std::map<vb::String, vb::String> scriptHostWindowsFacts(const TestFolder& folder) {
    folder.file(u"facts.vbs", kScript);
    const vb::String out = folder / u"facts.txt";
    const auto r = systemLauncher().launch(
        {systemFolder() + u"\\cscript.exe", {u"//nologo", folder / u"facts.vbs", out}, kWindowHidden, true});
    std::map<vb::String, vb::String> facts;
    // Without a start, or without an answer, the map is empty and has no "END", so callers see an
    // incomplete answer.
    if (!r.started) return facts;
    const auto bytes = readFile(out);
    if (!bytes || bytes->size() < 2) return facts;
    // The first two bytes, the byte order mark of the Unicode text file, are skipped before
    // decoding.
    const vb::String text = vb::codepage::decode(bytes->substr(2), vb::codepage::kCodePageUtf16Le);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == vb::String::npos) end = text.size();
        const vb::String line = text.substr(start, end - start);
        // Skipping 2 passes the "\r\n". On a last line without one, end is text.size(), start goes
        // past it, and the loop stops.
        start = end + 2;
        const size_t eq = line.find(u'=');
        if (line == u"END") facts[u"END"] = u"";
        // The split is at the first '=', so a value such as "String:a=b" stays whole.
        if (eq != vb::String::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return facts;
}

std::map<std::string, InterfaceBytes> procNetDev() {
    const auto content = readFile(u"Z:\\proc\\net\\dev");
    std::map<std::string, InterfaceBytes> out;
    std::istringstream in(content.value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        // Lines without a colon, such as the two header lines, are skipped.
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        // Received: bytes, packets, errs, drop, fifo, frame, compressed, multicast; then sent.
        std::istringstream f(line.substr(colon + 1));
        uint64_t v[9] = {};
        for (auto& x : v) f >> x;
        // The nine numbers are the eight received fields and then the first sent field. So a line
        // "eth0: 500 3 0 0 0 0 0 0 700 …" gives received 500 (v[0]) and sent 700 (v[8]). Missing
        // numbers stay 0.
        out[name] = {v[8], v[0]};
    }
    return out;
}

}  // namespace platform
