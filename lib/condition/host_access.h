// How the libraries reach the spreadsheet host: xlApp, attached on demand, its Evaluate
// behind the gate, its worksheet functions and its current selection.
#pragma once

#include <initializer_list>

#include "runtime/variant.h"

namespace qm::evaluate {

// Whether xlApp holds a host object.
bool hasHost();
// Attaches xlApp to a host (get_xls with mode 0 and ShowMode true) when it holds none.
void ensureHost();
// The host's Evaluate of a text that passes the gate; a refused text gives #NAME? without
// reaching any host. Raises when there is no host or the host fails.
vb::Variant hostEvaluate(const vb::Variant& host, vb::StringView formula);
vb::Variant hostEvaluate(vb::StringView formula);
// A typed worksheet function of xlApp (Round, Search, …) with argument texts. Raises when
// there is no host or the function fails.
vb::Variant hostWorksheet(const vb::Variant& host, vb::StringView member,
                          std::initializer_list<vb::String> args);
vb::Variant hostWorksheet(vb::StringView member, std::initializer_list<vb::String> args);
// The Value of the current selection of the host the user works in (get_xls with mode 0
// and ShowMode true chooses it first): a table from 1, or the one cell's value. Raises when
// there is no host, nothing selected, or the host fails.
vb::Variant hostSelectionValue();

}  // namespace qm::evaluate
