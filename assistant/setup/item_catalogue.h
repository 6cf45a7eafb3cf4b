// The assistant's fixed vocabulary: the rows of its three lists (configuration items, common
// locations, download items), the wizard's numbered items, the help label's welcome text,
// the main software folder, and the tables behind the rows. One build fills process-wide
// globals; every later build refills the lists from the same constants and adds to the
// tables only what is missing, so a value written by the first build stays for the run.
#pragma once

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// The help label's default text, line feeds in place.
vb::String& WelcomeText();
// The main software folder with its final "\"; "" until a build runs while the window is up,
// and "" while the run has none (but for the build that offered the installation package).
vb::String& MainFolderPath();
// String() vectors from 0: the 23 rows of the configuration-item list, the wizard's 15
// numbered items, the 14 rows of the common locations, the 16 names of the download items.
vb::Variant& ConfigItemRows();
vb::Variant& NumberedItemList();
vb::Variant& LocationRows();
vb::Variant& DownloadItemNames();
// Dictionaries with binary comparison, keyed by an item's name alone or followed by "tag"
// (help text), "name" (file pattern) or "path" (folder). Created by the first build.
vb::Variant& ConfigItemHelp();
vb::Variant& LocationTable();
vb::Variant& DownloadItemTable();

// The configuration item of a row of ConfigItemRows: the text after the row number, up to
// a "(" ("" for a separator row).
vb::String configItemOfRow(vb::StringView row);

// Forgets every global and the working paths kept from the first build, so that a test
// starts a run afresh.
void resetCatalogueForTests();

}  // namespace qm
