// The last stage of the environment check: the facts it gathered become one numbered
// remedy in its report, with the help page it opens or the command it runs when the user
// answers Yes.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

// What the check found before it chooses a remedy.
struct RemedyFacts {
    bool libraryObject = false;   // a working library object could be had
    vb::String chromeVersion;     // Chrome's major version, as text
    vb::String driverVersion;     // the driver's version, as text
    bool browserControl = false;  // the browser driver reads its page
    vb::String hostKind;          // "EXCEL", "WPS", "无法判断" (or "" when unknown)
    vb::String hostVersion;       // the host's version; a WPS build number
};

// What a Yes to the report does.
struct Remedy {
    vb::String link;              // a help page to open; empty for none
    vb::String command;           // a start-parameter string to run; empty for none
    bool versionRemedy = false;   // a browser or driver version remedy was chosen
};

// Appends the remedy to `report`: the first of three cases that applies (the library
// object, the database connector, then the browser's versions and control or, when all is
// well, the hint to the help pages) writes its numbered remedy line (`n` advances) and a
// line with `prompt0` or `prompt1` (numbered, `n` stays), and names the link and the
// command. Lines begin with a single line feed. `No`, the check's test code, forces single
// cases (3, 4 the library; 6, 7, 8 the versions; 9, 10 the browser control; 18 the hint),
// each only where the order reaches its case; other codes force nothing.
// Looks up two facts itself: whether C:\.zolv\Veldra.dll exists, and whether the
// installed-software inventory lists the MySQL connector (a failing look-up counts as
// missing). Never raises.
Remedy selectRemedy(vb::String& report, int16_t& n, vb::StringView prompt0, vb::StringView prompt1,
                    const RemedyFacts& facts, int16_t No);

}  // namespace qm
