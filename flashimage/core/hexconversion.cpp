#include "hexconversion.h"

#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexrecord.h"
#include "flashimage/engine/hexrun.h"
#include "imagefile.h"

#include "common/error.h"
#include "common/outputpath.h"
#include "common/qtbytes.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace {

class Conversion {
public:
    Conversion(ImageSink& image, LogSink& log, const RunHooks& hooks)
        : image_(image), log_(log), hooks_(hooks) {}

    // False when the line ends the loop.
    bool line(std::string_view text) {
        ++lineNumber_;
        nextOffset_.reset();
        const uint8_t result = DecodeHexRecord(text, byteCount_, address_, record_);
        switch (int8_t(result)) {
        case 0:
            dataRecord();
            return true;
        case 1:
            ++counts_.type1;
            LogEndOfFile(log_);
            return false;
        case 2:
            base_ = (record_[0] * 256 + record_[1]) * 16;
            ++counts_.type2;
            LogBaseAddress(log_, 2, lineNumber_, uint32_t(base_));
            return true;
        case 4:
            // Unsigned first: a high byte of 0x80 or more must not overflow.
            base_ = int32_t(uint32_t(record_[0] * 256 + record_[1]) << 16);
            ++counts_.type4;
            LogBaseAddress(log_, 4, lineNumber_, uint32_t(base_));
            return true;
        case 5:
            ++counts_.type5;
            LogStartAddress(log_, lineNumber_);
            return true;
        case -1:
        case -2:
        case -3:
            LogMsg(log_, clRed, HexErrorText(result));
            return false;
        default:
            return true; // other types are skipped silently
        }
    }

    // After a data record, the records that continue it in its segment are taken as one
    // run: their bytes land right after it, as record by record, with no fill and no
    // went-back. Not while debug lines are wanted, nor under a base whose low half
    // would change the offsets it is OR-ed with. False when no record was taken.
    bool run(HexLineReader& lines) {
        if (!nextOffset_ || hooks_.debug())
            return false;
        const RecordRun run =
            DecodeRecordRun(lines.unsplit(), *nextOffset_, runData_.get(), Prediction::Best);
        if (run.lines == 0) {
            nextOffset_.reset();
            return false;
        }
        lines.skipLines(run.chars, run.lines);
        image_.write(runData_.get(), run.size);
        outputPosition_ += int64_t(run.size);
        counts_.type0 += run.lines;
        lineNumber_ += run.lines;
        previousTarget_ = int32_t(run.lastOffset) | base_;
        *nextOffset_ += uint32_t(run.size);
        return true;
    }

    const RecordCounts& counts() const { return counts_; }
    const FillTally& fills() const { return fills_; }

private:
    void dataRecord() {
        const int32_t target = address_ | base_;
        // Signed on purpose: a target of 0x80000000 or more is appended, never filled to.
        if (target > outputPosition_) {
            const uint64_t fill = uint64_t(target - outputPosition_);
            fills_.add({uint64_t(outputPosition_), uint64_t(target) - 1});
            image_.fillZeros(fill);
            outputPosition_ = target;
        }
        image_.write(record_, size_t(byteCount_));
        outputPosition_ += byteCount_;
        ++counts_.type0;
        // Counted with or without the debug lines: the summary must not hide a record
        // that was appended instead of placed at its address.
        const int32_t previousTarget = previousTarget_;
        previousTarget_ = target;
        if (target < previousTarget)
            ++counts_.wentBack;
        if (!hooks_.debug()) {
            if ((base_ & 0xFFFF) == 0)
                nextOffset_ = uint32_t(address_ + byteCount_);
            return;
        }
        if (target < previousTarget)
            LogWentBack(log_, uint32_t(previousTarget), uint32_t(target));
        LogDataRecord(log_, byteCount_, uint32_t(target), uint32_t(base_), address_, record_);
    }

    ImageSink& image_;
    LogSink& log_;
    const RunHooks& hooks_;
    RecordCounts counts_;
    FillTally fills_;
    int32_t base_ = 0;
    // 64 bits: an image that grows past 2 GiB must not wrap to a negative position.
    int64_t outputPosition_ = 0;
    int32_t previousTarget_ = 0;
    uint32_t lineNumber_ = 0;
    int32_t byteCount_ = 0;
    int32_t address_ = 0;
    // Zeroed so a short type 2 or 4 record in the first line reads zeros.
    uint8_t record_[kMaxRecordBytes] = {};
    std::optional<uint32_t> nextOffset_; // where a run may continue the last data record
    std::unique_ptr<uint8_t[]> runData_ = std::make_unique_for_overwrite<uint8_t[]>(kRunBufferSize);
};

} // namespace

ConversionResult ConvertHexLines(HexLineReader& lines, ImageSink& image, LogSink& log,
                                 const RunHooks& hooks) {
    Conversion conversion(image, log, hooks);
    std::string_view text;
    // Only a run that read every line without meeting the end record was cut short: a
    // bad line has its own red line, and a stopped run ends where the user wanted.
    bool ranOut = false;
    for (;;) {
        if (conversion.run(lines)) {
            hooks.processMessages(qint64(lines.position()));
            if (!hooks.running())
                break;
            continue;
        }
        if (!lines.next(text)) {
            ranOut = true;
            break;
        }
        if (!conversion.line(text))
            break;
        hooks.processMessages(qint64(lines.position()));
        if (!hooks.running())
            break;
    }
    return {conversion.counts(), ranOut, conversion.fills()};
}

ConversionResult ConvertHexFile(const QString& hexPath, LogSink& log, const RunHooks& hooks) {
    // A FIFO or a device would be waited on, not read.
    if (const QFileInfo info(hexPath); info.exists() && !info.isFile())
        ThrowError(QStringLiteral("%1: not a regular file").arg(hexPath));
    QFile input(hexPath);
    if (!input.open(QIODevice::ReadOnly))
        ThrowError(QStringLiteral("%1: %2").arg(hexPath, input.errorString()));
    const QString binPath = ChangeFileExt(hexPath, QStringLiteral(".bin"));
    EnsureNotOwnInput(hexPath, binPath);

    QtByteSource source(input);
    HexLineReader lines(source);
    lines.readFirstBlock(); // a file that cannot be read leaves no image
    ImageFile image(binPath);
    const ConversionResult result = ConvertHexLines(lines, image, log, hooks);
    image.close();
    LogSummary(log, result.counts);
    if (result.cutShort)
        LogCutShort(log);
    LogWideFills(log, result.fills);
    return result;
}
