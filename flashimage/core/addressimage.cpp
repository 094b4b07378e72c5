#include "addressimage.h"

#include "common/error.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr size_t kBufferSize = 1 << 20;

[[noreturn]] void fail(const QFileDevice& file) {
    ThrowError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
}
} // namespace

AddressImage::AddressImage(QFileDevice& file, uint64_t origin)
    : file_(file), origin_(origin), last_(placed_.end()), end_(origin) {
    pending_.reserve(kBufferSize);
}

std::optional<AddressImage::Range> AddressImage::place(uint64_t address, const uint8_t* data,
                                                       size_t size) {
    if (address < origin_)
        ThrowError(QStringLiteral("address 0x%1 lies below the image origin 0x%2")
                       .arg(address, 0, 16)
                       .arg(origin_, 0, 16));
    if (size == 0)
        return std::nullopt;
    const std::optional<Range> overlap = markPlaced(address, address + size);
    writeAt(address, data, size);
    end_ = std::max(end_, address + size);
    return overlap;
}

std::optional<AddressImage::Range> AddressImage::markPlaced(uint64_t begin, uint64_t end) {
    // In-order records only ever continue the range placed last: no tree walk then.
    if (last_ != placed_.end() && last_->second == begin && end < followingBegin_) {
        last_->second = end;
        return std::nullopt;
    }
    std::optional<Range> overlap;
    const auto note = [&](uint64_t first, uint64_t stop) {
        if (first < stop && !overlap)
            overlap = Range{first, stop - 1};
    };
    // Grow the range that reaches `begin`, else start one; then swallow the ranges the
    // grown one now reaches.
    auto it = placed_.upper_bound(begin);
    if (it != placed_.begin() && std::prev(it)->second >= begin) {
        --it;
        note(begin, std::min(it->second, end));
        it->second = std::max(it->second, end);
    } else {
        it = placed_.emplace_hint(it, begin, end);
    }
    for (auto next = std::next(it); next != placed_.end() && next->first <= it->second;) {
        note(next->first, std::min(next->second, end));
        it->second = std::max(it->second, next->second);
        next = placed_.erase(next);
    }
    last_ = it;
    const auto following = std::next(it);
    followingBegin_ = following == placed_.end() ? UINT64_MAX : following->first;
    return overlap;
}

void AddressImage::writeAt(uint64_t address, const uint8_t* data, size_t size) {
    const bool follows = address == pendingAddress_ + pending_.size();
    if (!follows || pending_.size() + size > kBufferSize) {
        flush();
        pendingAddress_ = address;
    }
    pending_.insert(pending_.end(), data, data + size);
}

void AddressImage::flush() {
    if (pending_.empty())
        return;
    const qint64 offset = qint64(pendingAddress_ - origin_);
    if (file_.pos() != offset && !file_.seek(offset))
        fail(file_);
    if (file_.write(reinterpret_cast<const char*>(pending_.data()), qint64(pending_.size())) !=
        qint64(pending_.size()))
        fail(file_);
    pendingAddress_ += pending_.size();
    pending_.clear();
}

void AddressImage::fillGap(uint64_t begin, uint64_t end, uint8_t fill) {
    if (begin >= end)
        return;
    const std::vector<uint8_t> block(size_t(std::min<uint64_t>(end - begin, kBufferSize)), fill);
    for (uint64_t address = begin; address < end;) {
        const size_t n = size_t(std::min<uint64_t>(end - address, block.size()));
        writeAt(address, block.data(), n);
        address += n;
    }
}

void AddressImage::finish(uint8_t fill) {
    if (fill != 0) {
        uint64_t gapBegin = origin_;
        for (const auto& [begin, end] : placed_) {
            fillGap(gapBegin, begin, fill);
            gapBegin = end;
        }
    }
    flush();
    if (!file_.resize(qint64(end_ - origin_)))
        fail(file_);
    if (!file_.flush())
        fail(file_);
}
