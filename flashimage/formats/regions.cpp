#include "regions.h"

#include "imagesteps.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/hexplacement.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

class Parser {
public:
    Parser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    [[noreturn]] void fail(const std::string& what) const {
        const size_t line =
            size_t(std::count(text_.begin(), text_.begin() + ptrdiff_t(pos_), '\n'));
        Fail(name_ + ":" + std::to_string(line + 1) + ": " + what);
    }
    // Skips blanks, line ends (when `lines`) and C comments.
    void skip(bool lines = true) {
        for (;;) {
            while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                           text_[pos_] == '\r' || (lines && text_[pos_] == '\n')))
                ++pos_;
            if (text_.substr(pos_, 2) == "/*") {
                const size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos)
                    fail("a comment that does not end");
                pos_ = end + 2;
            } else if (text_.substr(pos_, 2) == "//" || (!lines && text_.substr(pos_, 1) == "#")) {
                pos_ = std::min(text_.find('\n', pos_), text_.size());
            } else {
                return;
            }
        }
    }
    bool at(char c) {
        skip(lines_);
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c, const char* what) {
        if (!at(c))
            fail(std::string("expected ") + what);
    }
    std::string_view word() {
        skip(lines_);
        const size_t begin = pos_;
        while (pos_ < text_.size() && (std::isalnum(uint8_t(text_[pos_])) || text_[pos_] == '_' ||
                                       text_[pos_] == '.' || text_[pos_] == '$'))
            ++pos_;
        return text_.substr(begin, pos_ - begin);
    }
    uint64_t number() {
        skip(lines_);
        std::string_view digits = word();
        uint64_t unit = 1;
        if (!digits.empty() && (digits.back() == 'K' || digits.back() == 'k' ||
                                digits.back() == 'M' || digits.back() == 'm')) {
            unit = (digits.back() | 0x20) == 'k' ? 1024 : 1024 * 1024;
            digits.remove_suffix(1);
        }
        int base = 10;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] | 0x20) == 'x') {
            base = 16;
            digits.remove_prefix(2);
        } else if (digits.size() > 1 && digits[0] == '0') {
            base = 8;
            digits.remove_prefix(1);
        }
        uint64_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            fail("expected a number");
        return value * unit;
    }
    // Terms joined by + and -.
    uint64_t sum() {
        uint64_t value = number();
        for (;;) {
            if (at('+'))
                value += number();
            else if (at('-'))
                value -= number();
            else
                return value;
        }
    }

    std::vector<Region> memoryBlock(size_t start) {
        pos_ = start;
        expect('{', "'{' after MEMORY");
        std::vector<Region> regions;
        while (!at('}')) {
            if (pos_ >= text_.size())
                fail("the MEMORY block does not end");
            Region region{std::string(word()), 0, 0};
            if (region.name.empty())
                fail("expected a region name");
            if (at('(')) {
                while (pos_ < text_.size() && text_[pos_] != ')')
                    ++pos_;
                expect(')', "')' after the attributes");
            }
            expect(':', "':' after the region name");
            const std::string_view o = word();
            if (o != "ORIGIN" && o != "org" && o != "o")
                fail("expected ORIGIN");
            expect('=', "'=' after ORIGIN");
            region.origin = sum();
            at(',');
            const std::string_view l = word();
            if (l != "LENGTH" && l != "len" && l != "l")
                fail("expected LENGTH");
            expect('=', "'=' after LENGTH");
            region.length = sum();
            at(',');
            regions.push_back(region);
        }
        return regions;
    }

    std::vector<Region> table() {
        lines_ = false;
        pos_ = 0;
        std::vector<Region> regions;
        while (pos_ < text_.size()) {
            skip(false);
            if (pos_ < text_.size() && text_[pos_] == '\n') {
                ++pos_;
                continue;
            }
            if (pos_ >= text_.size())
                break;
            Region region{std::string(word()), 0, 0};
            if (region.name.empty())
                fail("expected NAME ORIGIN LENGTH");
            region.origin = number();
            region.length = number();
            skip(false);
            if (pos_ < text_.size() && text_[pos_] != '\n')
                fail("expected the end of the line after NAME ORIGIN LENGTH");
            regions.push_back(region);
        }
        return regions;
    }

    // Where MEMORY stands as a word outside comments, if anywhere.
    std::optional<size_t> memoryKeyword() {
        pos_ = 0;
        while (pos_ < text_.size()) {
            skip();
            const std::string_view w = word();
            if (w == "MEMORY")
                return pos_;
            if (w.empty())
                ++pos_;
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    const std::string& name_;
    size_t pos_ = 0;
    bool lines_ = true;
};

} // namespace

std::vector<Region> ParseRegions(std::string_view text, const std::string& name) {
    Parser parser(text, name);
    const std::optional<size_t> memory = parser.memoryKeyword();
    std::vector<Region> regions = memory ? parser.memoryBlock(*memory) : parser.table();
    if (regions.empty())
        Fail(name + ": no regions");
    // Each region names its own file.
    for (size_t i = 0; i < regions.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (regions[i].name == regions[j].name)
                Fail(name + ": the region name " + regions[i].name + " stands twice");
    std::vector<Region> sorted = regions;
    std::sort(sorted.begin(), sorted.end(),
              [](const Region& a, const Region& b) { return a.origin < b.origin; });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].origin < sorted[i - 1].end())
            Fail(name + ": the regions " + sorted[i - 1].name + " (" +
                 HexAddress(sorted[i - 1].origin) + "-" + HexAddress(sorted[i - 1].end() - 1) +
                 ") and " + sorted[i].name + " (" + HexAddress(sorted[i].origin) + "-" +
                 HexAddress(sorted[i].end() - 1) + ") overlap");
    return regions;
}

void CheckInsideRegions(const MergedImage& merged, const std::vector<Region>& regions) {
    uint64_t count = 0;
    uint64_t first = 0;
    for (const MemoryImage::Range& range : merged.image.ranges()) {
        // The parts of the range that no region covers.
        std::vector<std::pair<uint64_t, uint64_t>> outside{{range.begin, range.end}};
        for (const Region& region : regions) {
            std::vector<std::pair<uint64_t, uint64_t>> left;
            for (const auto& [b, e] : outside) {
                if (region.end() <= b || e <= region.origin) {
                    left.push_back({b, e});
                    continue;
                }
                if (b < region.origin)
                    left.push_back({b, region.origin});
                if (region.end() < e)
                    left.push_back({region.end(), e});
            }
            outside = std::move(left);
        }
        for (const auto& [b, e] : outside) {
            if (count == 0 || b < first)
                first = b;
            count += e - b;
        }
    }
    if (count)
        Fail(merged.sourceAt(first) + ": " + std::to_string(count) +
             (count == 1 ? " byte lies" : " bytes lie") + " outside every region, the first at " +
             HexAddress(first) + "; nothing is written");
}
