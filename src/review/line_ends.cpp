#include "review/line_ends.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace kestrova::review {

namespace {

// Beyond this many added and deleted lines the lines between the common head
// and tail are paired by position instead (a whole new text, not an edit).
constexpr int64_t kMaxEdits = 1000;

// Pairing changed lines by likeness costs their product; beyond this, by position.
constexpr int64_t kMaxPairings = 1000000;

const std::string kCrLf = "\r\n";

// Marks in `match` (index into b -> index into a) the lines of a longest
// common subsequence of a[a0, a1) and b[b0, b1), by Myers' greedy search.
void MatchMiddle(const std::vector<std::string>& a, int64_t a0, int64_t a1, const std::vector<std::string>& b,
                 int64_t b0, int64_t b1, std::vector<int64_t>& match) {
    const int64_t n = a1 - a0;
    const int64_t m = b1 - b0;
    if (n == 0 || m == 0) return;
    std::vector<size_t> ha(static_cast<size_t>(n));
    std::vector<size_t> hb(static_cast<size_t>(m));
    const std::hash<std::string> hash;
    for (int64_t x = 0; x < n; ++x) ha[static_cast<size_t>(x)] = hash(a[static_cast<size_t>(a0 + x)]);
    for (int64_t y = 0; y < m; ++y) hb[static_cast<size_t>(y)] = hash(b[static_cast<size_t>(b0 + y)]);
    const auto same = [&](int64_t x, int64_t y) {
        return ha[static_cast<size_t>(x)] == hb[static_cast<size_t>(y)] &&
               a[static_cast<size_t>(a0 + x)] == b[static_cast<size_t>(b0 + y)];
    };

    const int64_t maxD = std::min(n + m, kMaxEdits);
    const int64_t off = maxD + 1;
    std::vector<int64_t> v(static_cast<size_t>(2 * maxD + 3), 0);
    const auto at = [&](int64_t k) -> int64_t& { return v[static_cast<size_t>(off + k)]; };
    // trace[d] holds the furthest x of each diagonal -d..d after round d.
    std::vector<std::vector<int64_t>> trace;
    int64_t found = -1;
    for (int64_t d = 0; d <= maxD && found < 0; ++d) {
        for (int64_t k = -d; k <= d; k += 2) {
            int64_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            int64_t y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            at(k) = x;
            if (x >= n && y >= m) found = d;
        }
        trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
    }
    if (found < 0) return;

    int64_t x = n;
    int64_t y = m;
    for (int64_t d = found; d > 0; --d) {
        const std::vector<int64_t>& prev = trace[static_cast<size_t>(d - 1)];
        const auto was = [&](int64_t k) { return prev[static_cast<size_t>(k + d - 1)]; };
        const int64_t k = x - y;
        const int64_t prevK = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
        const int64_t prevX = was(prevK);
        const int64_t prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x;
            --y;
            match[static_cast<size_t>(b0 + y)] = a0 + x;
        }
        x = prevX;
        y = prevY;
    }
    // Round 0 found no equal lines: the caller took the common head off.
}

size_t CommonPrefix(const std::string& x, const std::string& y) {
    const auto diverge = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    return static_cast<size_t>(diverge.first - x.begin());
}

// Changed lines b[b0, b1) took the place of the original lines a[a0, a1):
// each takes the original it replaced. With as many on both sides they pair
// by position; otherwise each, in order, takes the one it starts most like
// (an edit seldom touches a line's start), leaving room for the rest.
void PairReplaced(const std::vector<std::string>& a, int64_t a0, int64_t a1, const std::vector<std::string>& b,
                  int64_t b0, int64_t b1, std::vector<int64_t>& source) {
    const int64_t originals = a1 - a0;
    const int64_t changed = b1 - b0;
    if (originals <= 0) return;
    if (originals == changed || originals * changed > kMaxPairings) {
        for (int64_t t = 0; t < changed && t < originals; ++t) source[static_cast<size_t>(b0 + t)] = a0 + t;
        return;
    }
    int64_t next = a0;
    for (int64_t t = 0; t < changed && next < a1; ++t) {
        const std::string& line = b[static_cast<size_t>(b0 + t)];
        // More changed lines than originals: the later ones get none.
        const int64_t last = std::max(next, std::min(a1 - 1, a1 - (changed - t)));
        int64_t best = next;
        size_t bestLength = CommonPrefix(line, a[static_cast<size_t>(next)]);
        for (int64_t i = next + 1; i <= last; ++i) {
            const size_t length = CommonPrefix(line, a[static_cast<size_t>(i)]);
            if (length > bestLength) {
                best = i;
                bestLength = length;
            }
        }
        source[static_cast<size_t>(b0 + t)] = best;
        next = best + 1;
    }
}

}  // namespace

CutText CutAtLineEnds(std::string_view text) {
    CutText cut;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        const size_t length = (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        cut.lines.emplace_back(text.substr(start, i - start));
        cut.ends.emplace_back(text.substr(i, length));
        i += length;
        start = i;
    }
    cut.lines.emplace_back(text.substr(start));
    return cut;
}

std::string JoinWithOwnLineEnds(std::string_view original, const std::vector<std::string>& edited) {
    const CutText cut = CutAtLineEnds(original);
    const std::vector<std::string>& a = cut.lines;
    static const std::vector<std::string> kEmptyText{std::string()};
    const std::vector<std::string>& b = edited.empty() ? kEmptyText : edited;
    if (a == b) return std::string(original);

    const auto na = static_cast<int64_t>(a.size());
    const auto nb = static_cast<int64_t>(b.size());
    const auto ends = static_cast<int64_t>(cut.ends.size());
    std::vector<int64_t> match(static_cast<size_t>(nb), -1);
    int64_t head = 0;
    while (head < na && head < nb && a[static_cast<size_t>(head)] == b[static_cast<size_t>(head)]) {
        match[static_cast<size_t>(head)] = head;
        ++head;
    }
    int64_t tailA = na;
    int64_t tailB = nb;
    while (tailA > head && tailB > head && a[static_cast<size_t>(tailA - 1)] == b[static_cast<size_t>(tailB - 1)]) {
        --tailA;
        --tailB;
        match[static_cast<size_t>(tailB)] = tailA;
    }
    MatchMiddle(a, head, tailA, b, head, tailB, match);

    // The original line whose end each edited line takes, or -1 for the
    // line before it; and whether the line was kept as it was.
    std::vector<int64_t> source(static_cast<size_t>(nb), -1);
    std::vector<bool> kept(static_cast<size_t>(nb), false);
    int64_t lastMatchedA = -1;
    for (int64_t j = 0; j < nb;) {
        if (match[static_cast<size_t>(j)] >= 0) {
            lastMatchedA = match[static_cast<size_t>(j)];
            source[static_cast<size_t>(j)] = lastMatchedA;
            kept[static_cast<size_t>(j)] = true;
            ++j;
            continue;
        }
        // A run of changed lines replaces the original lines between the
        // same two kept ones; they pair up by position.
        int64_t runEnd = j;
        while (runEnd < nb && match[static_cast<size_t>(runEnd)] < 0) ++runEnd;
        const int64_t nextMatchedA = runEnd < nb ? match[static_cast<size_t>(runEnd)] : na;
        PairReplaced(a, lastMatchedA + 1, nextMatchedA, b, j, runEnd, source);
        j = runEnd;
    }

    std::vector<const std::string*> endOf(static_cast<size_t>(nb > 0 ? nb - 1 : 0), nullptr);
    for (int64_t j = 0; j + 1 < nb; ++j) {
        const int64_t from = source[static_cast<size_t>(j)];
        const std::string* end = nullptr;
        if (from >= 0 && from < ends) end = &cut.ends[static_cast<size_t>(from)];
        if (end == nullptr) end = j > 0 ? endOf[static_cast<size_t>(j - 1)] : ends > 0 ? &cut.ends[0] : &kCrLf;
        endOf[static_cast<size_t>(j)] = end;
    }
    // A CR, an empty line and an LF would read back as one CR LF, and the
    // empty line would be gone: the line that was not kept takes CR LF.
    for (int64_t j = 0; j + 2 < nb; ++j) {
        if (*endOf[static_cast<size_t>(j)] == "\r" && b[static_cast<size_t>(j + 1)].empty() &&
            *endOf[static_cast<size_t>(j + 1)] == "\n") {
            endOf[static_cast<size_t>(kept[static_cast<size_t>(j + 1)] ? j : j + 1)] = &kCrLf;
        }
    }

    size_t size = 0;
    for (const std::string& line : b) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (int64_t j = 0; j < nb; ++j) {
        out += b[static_cast<size_t>(j)];
        if (j + 1 < nb) out += *endOf[static_cast<size_t>(j)];
    }
    return out;
}

std::string JoinLinesWithOwnLineEnds(std::string_view original, std::vector<std::string> lines) {
    if (!original.empty() && (original.back() == '\n' || original.back() == '\r')) lines.emplace_back();
    return JoinWithOwnLineEnds(original, lines);
}

}  // namespace kestrova::review
