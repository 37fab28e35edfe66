// Start-up of the desktop program against an empty Qt window of the same size.
// Both are started as real processes on a real X server (run this under Xvfb:
// the offscreen platform maps nothing another process could see), one after
// the other in every round, in an order shuffled from round to round so that
// none always follows the same other (whose leftovers it might pay for). For each start it takes the time from fork to the
// top-level window mapped and to the first paint of that window reaching the
// server (XDamage), and the peak RSS of the process, which runs on for
// --settle ms after that paint so that work put off until then counts as well.
//
//   startup_bench --empty PATH --app NAME=PATH [--app NAME=PATH ...]
//                 [--floor NAME=PATH ...] [--flights] [--rounds N] [--settle MS]
//
// A --floor is one more reference beside the empty window (the window with a
// line of text), started like the others but never with the large table.
//
// Each program is started as `PATH --settings DIR/Kestrova.INI` in a folder of
// its own (the empty window ignores the arguments). --flights adds, for each
// app, starts in a folder whose Voli.cds holds 100,000 flights. Every start
// finds no backups/ folder, as after a pilot's change to the flights.
// Before Xlib, whose macros (None, Status) would break the library's names.
#include "../bench_flights.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::string name;
    std::string path;
    std::string dir;  // its working directory
};

struct Sample {
    double mappedMs = 0;
    double paintedMs = 0;
    double peakRssMiB = 0;
};

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows may go before their damage

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One start: fork, exec, wait for the map and the first paint, let it run for
// settle, end it and read its peak RSS. False when it never painted.
bool StartOnce(Display* dpy, int damageEvent, const Program& program, const std::string& tmp, int settleMs,
               Sample& sample) {
    std::filesystem::remove_all(program.dir + "/backups");
    ::sync();  // the last start's writes are not this one's to pay
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XSync(dpy, True);

    const std::string settings = program.dir + "/Kestrova.INI";
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (::chdir(program.dir.c_str()) != 0) ::_exit(126);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        const char* argv[] = {program.path.c_str(), "--settings", settings.c_str(), nullptr};
        ::execv(program.path.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }

    std::map<Window, Damage> damages;
    Window mapped = 0;
    bool painted = false;
    const int fd = ConnectionNumber(dpy);
    while (!painted && Clock::now() - start < std::chrono::seconds(30)) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(dpy)) {
                damages[event.xcreatewindow.window] =
                    XDamageCreate(dpy, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == MapNotify && mapped == 0 && damages.count(event.xmap.window) != 0) {
                mapped = event.xmap.window;
                sample.mappedMs = Ms(Clock::now() - start);
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(dpy, notify.damage, None, None);
                if (mapped != 0 && notify.drawable == mapped) {
                    sample.paintedMs = Ms(Clock::now() - start);
                    painted = true;
                }
            }
        }
        if (painted) break;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 10);
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_bench: %s ended before its first paint (status %d)\n",
                         program.name.c_str(), status);
            return false;
        }
    }
    if (painted) std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    for (int i = 0; i < 500 && ::wait4(pid, &status, WNOHANG, &usage) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
    }
    sample.peakRssMiB = usage.ru_maxrss / 1024.0;
    for (const auto& [window, damage] : damages) XDamageDestroy(dpy, damage);
    XSync(dpy, True);
    if (!painted) std::fprintf(stderr, "startup_bench: %s did not paint within 30 s\n", program.name.c_str());
    return painted;
}

int Usage() {
    std::fputs(
        "usage: startup_bench --empty PATH --app NAME=PATH [--app NAME=PATH ...] [--floor NAME=PATH ...] "
        "[--flights] [--rounds N] [--settle MS]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string emptyPath;
    std::vector<std::pair<std::string, std::string>> apps, floors;
    bool flights = false;
    int rounds = 11;
    int settleMs = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--empty" && hasValue) {
            emptyPath = std::filesystem::absolute(argv[++i]).string();
        } else if ((arg == "--app" || arg == "--floor") && hasValue) {
            const std::string value = argv[++i];
            const size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) return Usage();
            (arg == "--app" ? apps : floors)
                .emplace_back(value.substr(0, eq), std::filesystem::absolute(value.substr(eq + 1)).string());
        } else if (arg == "--flights") {
            flights = true;
        } else if (arg == "--rounds" && hasValue) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--settle" && hasValue) {
            settleMs = std::max(0, std::atoi(argv[++i]));
        } else {
            return Usage();
        }
    }
    if (emptyPath.empty() || apps.empty()) return Usage();

    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fputs("startup_bench: no X display (run it under xvfb-run)\n", stderr);
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fputs("startup_bench: the X server lacks the DAMAGE extension\n", stderr);
        return 1;
    }
    XSetErrorHandler(IgnoreXErrors);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    const std::string root = bench_flights::MakeTempDir("startup_bench");
    const std::string tmp = root + "/tmp";
    std::filesystem::create_directories(tmp);
    std::vector<Program> programs;
    programs.push_back({"empty window", emptyPath, root + "/empty"});
    for (const auto& [name, path] : floors) programs.push_back({name, path, root + "/" + name});
    for (const auto& [name, path] : apps) programs.push_back({name, path, root + "/" + name});
    if (flights) {
        std::fprintf(stderr, "startup_bench: filling a Voli.cds with %d flights...\n", bench_flights::kFlights);
        const std::string& full = bench_flights::FilledTableOnce("startup_bench_flights");
        for (const auto& [name, path] : apps) programs.push_back({name + " +100k", path, full});
    }
    for (const Program& p : programs) std::filesystem::create_directories(p.dir);

    const std::string loadBefore = LoadAverage();
    std::map<std::string, std::vector<Sample>> samples;
    std::vector<size_t> order(programs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::mt19937 shuffler(12345);  // a fixed seed: every run sees the same orders
    // Round 0 warms the caches and makes each folder's Voli.cds; it is not counted.
    for (int round = 0; round <= rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t k : order) {
            const Program& program = programs[k];
            Sample sample;
            if (!StartOnce(dpy, damageEvent, program, tmp, settleMs, sample)) continue;
            if (round > 0) samples[program.name].push_back(sample);
        }
        std::fprintf(stderr, "startup_bench: round %d of %d done\n", round, rounds);
    }
    const std::string loadAfter = LoadAverage();

    auto median = [&](const std::string& name, double Sample::*field) {
        std::vector<double> v;
        for (const Sample& s : samples[name]) v.push_back(s.*field);
        return Median(v);
    };
    std::printf("Start-up, %d alternating rounds, medians; load average %s before, %s after\n", rounds,
                loadBefore.c_str(), loadAfter.c_str());
    std::printf("%-20s %4s %10s %7s %11s %7s %13s %7s\n", "program", "runs", "mapped ms", "x empty", "painted ms",
                "x empty", "peak RSS MiB", "x empty");
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double emptyMap = median("empty window", &Sample::mappedMs);
    const double emptyPaint = median("empty window", &Sample::paintedMs);
    const double emptyRss = median("empty window", &Sample::peakRssMiB);
    for (const Program& p : programs) {
        const double map = median(p.name, &Sample::mappedMs);
        const double paint = median(p.name, &Sample::paintedMs);
        const double rss = median(p.name, &Sample::peakRssMiB);
        std::printf("%-20s %4zu %10.1f %7.2f %11.1f %7.2f %13.1f %7.2f\n", p.name.c_str(), samples[p.name].size(), map,
                    ratio(map, emptyMap), paint, ratio(paint, emptyPaint), rss, ratio(rss, emptyRss));
    }
    if (flights)
        for (const auto& [name, path] : apps)
            std::printf("%s: a Voli.cds of %d flights adds %.1f ms to the first paint\n", name.c_str(),
                        bench_flights::kFlights,
                        median(name + " +100k", &Sample::paintedMs) - median(name, &Sample::paintedMs));
    XCloseDisplay(dpy);
    std::filesystem::remove_all(root);
    return 0;
}
