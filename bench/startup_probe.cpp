// How long a user waits for the assistant's window: starts qmHelper.exe and, as the baseline
// in the same run, a bare window program of the same window size, in turns, and times each
// start from CreateProcess until the program's window is visible and answers WM_NULL within
// 100 ms (the window would take a click then). WaitForInputIdle is no measure under Wine: it
// may return before the window exists. Every started process is ended by its handle once
// timed, before the next start.
//
//   startup_probe.exe QMHELPER_EXE BARE_EXE [STARTS]   (default 12 starts of each)
//
// Prints every start, then per program the median, the range and the quartiles, then the
// two targets on the medians: at most 300 ms, and at most the baseline's median + 150 ms.
// One start of each comes first and is not counted (Wine maps the programs' files then).
// Exit status: 0 both targets met, 1 a target missed, 2 a start failed or bad arguments.
// tools/startup-probe-wine.sh runs it with the listing held by a server that never answers.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr double kTargetMs = 300;
constexpr double kOverBaselineMs = 150;
constexpr DWORD kAnswerWithinMs = 100;
constexpr DWORD kGiveUpMs = 30000;

struct Subject {
    const char* label;
    std::wstring exe;
    const wchar_t* windowClass;
    std::vector<double> ms;
};

struct FindWindow {
    DWORD pid;
    const wchar_t* cls;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND h, LPARAM p) {
    auto& f = *reinterpret_cast<FindWindow*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != f.pid || !IsWindowVisible(h)) return TRUE;
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    if (wcscmp(name, f.cls) != 0) return TRUE;
    f.found = h;
    return FALSE;
}

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return double(now.QuadPart - start.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// Milliseconds from CreateProcess to an answering window; a negative value when the program
// did not start, ended first or gave no such window within kGiveUpMs.
double timeOneStart(const Subject& s) {
    std::wstring line = L"\"" + s.exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    double result = -1;
    for (;;) {
        FindWindow f{pi.dwProcessId, s.windowClass, nullptr};
        EnumWindows(matchWindow, LPARAM(&f));
        DWORD_PTR answer = 0;
        if (f.found &&
            SendMessageTimeoutW(f.found, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kAnswerWithinMs, &answer)) {
            result = millisecondsSince(start);
            break;
        }
        if (millisecondsSince(start) > kGiveUpMs) break;
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;  // it ended by itself
    }
    // The handle CreateProcess gave names this process and no other, whatever its id.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

// The value at fraction q of the sorted samples, interpolated between neighbours.
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t lo = size_t(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

void summary(const Subject& s) {
    const auto [lo, hi] = std::minmax_element(s.ms.begin(), s.ms.end());
    std::printf("%-9s median %7.1f ms   range %7.1f .. %7.1f   quartiles %7.1f .. %7.1f   (%zu starts)\n", s.label,
                quantile(s.ms, 0.5), *lo, *hi, quantile(s.ms, 0.25), quantile(s.ms, 0.75), s.ms.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe.exe QMHELPER_EXE BARE_EXE [STARTS]\n");
        return 2;
    }
    const int starts = argc > 3 ? _wtoi(argv[3]) : 12;
    if (starts < 1) {
        std::fprintf(stderr, "startup_probe: STARTS must be a positive number\n");
        return 2;
    }
    Subject bare{"bare", argv[2], L"qm_bare_window", {}};
    Subject assistant{"qmHelper", argv[1], L"环境配置", {}};
    Subject* order[] = {&bare, &assistant};

    for (Subject* s : order) {
        const double warm = timeOneStart(*s);
        std::printf("warm-up   %-9s %7.1f ms (not counted)\n", s->label, warm);
        if (warm < 0) {
            std::fprintf(stderr, "startup_probe: %s gave no answering window\n", s->label);
            return 2;
        }
    }
    // In turns, so that a change of the machine's load meets both programs alike.
    for (int i = 1; i <= starts; ++i) {
        for (Subject* s : order) {
            const double ms = timeOneStart(*s);
            std::printf("start %2d  %-9s %7.1f ms\n", i, s->label, ms);
            std::fflush(stdout);
            if (ms < 0) {
                std::fprintf(stderr, "startup_probe: %s gave no answering window\n", s->label);
                return 2;
            }
            s->ms.push_back(ms);
        }
    }
    summary(bare);
    summary(assistant);
    const double median = quantile(assistant.ms, 0.5);
    const double bound = quantile(bare.ms, 0.5) + kOverBaselineMs;
    const bool absolute = median <= kTargetMs, relative = median <= bound;
    std::printf("target    median <= %.0f ms: %s (%.1f ms)\n", kTargetMs, absolute ? "met" : "MISSED", median);
    std::printf("target    median <= baseline + %.0f ms = %.1f ms: %s\n", kOverBaselineMs, bound,
                relative ? "met" : "MISSED");
    return absolute && relative ? 0 : 1;
}
