// MyTable: the addresses of the single-window pages the browser code opens. It keeps no
// state; every answer is built from the settings (the hosts, lib/settings/) and the
// arguments. One process-wide instance, myTable().
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyTable {
public:
    MyTable() = default;
    MyTable(const MyTable&) = delete;
    MyTable& operator=(const MyTable&) = delete;

    // The address table of region `No` (a Variant() of 45 texts, 0 to 44): the first halves
    // of the download addresses (1 to 10, with the two-step forms of 1, 2, 3, 5 and 6 when
    // `两步申报下载`), the central login (11), the desks (12 to 21, 26, 27, 41), the home page
    // (22), the help document (23), the tax-refund preview (25), the manifest query (28) and
    // the additional pages (42 to 44); the others empty. Code 0 logs the legend and answers
    // Empty.
    vb::Variant get_通关常用网址(int16_t 两步申报下载 = 0, int16_t code = 1, int16_t No = 0);

    // The print address of one processing-trade inventory; Empty for an empty number. The
    // module comes from `ModuleName` when given ("特殊监管区域" Sas, "加工贸易手册" Npts,
    // "加工贸易账册" Nems, "保税物流管理" Bws), else from the code (1 to 4); direction 1
    // import, 2 export. An unknown module or direction leaves its part empty and is logged.
    vb::Variant get_通关常用网址_核注清单下载(vb::StringView str_预录入统一编号, vb::StringView ModuleName = u"",
                                           int16_t 特殊区域1手册2帐册3保税物流4 = 1, int16_t 进口1出口2 = 1);

    // The base address of region `No` (0 the national desk, 1 to 34 the regions), ending with
    // "/"; "" for a region without one (12, 21), an unknown number or an empty host setting.
    vb::Variant get_地方版网址前段(int16_t No = 0);
};

MyTable& myTable();

}  // namespace qm
