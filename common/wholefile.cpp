#include "wholefile.h"

#include "common/base/bytefiles.h"
#include "error.h"

#include <QFile>
#include <QIODevice>
#include <exception>

namespace {

// Qt's writers (LineWriter) on an OutputFile. A failed write keeps the file's own
// error, with the system's reason, to be thrown as it is.
class OutputDevice : public QIODevice {
public:
    explicit OutputDevice(OutputFile& file) : file_(file) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    void throwFailure() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        try {
            file_.write(data, size_t(size));
            return size;
        } catch (const std::exception& e) {
            if (!failure_)
                failure_ = std::current_exception();
            setErrorString(ErrorText(e));
            return -1;
        }
    }

private:
    OutputFile& file_;
    std::exception_ptr failure_;
};

} // namespace

void WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write,
                    Durability durability) {
    OutputFile file(QFile::encodeName(path).toStdString(), durability);
    OutputDevice device(file);
    try {
        write(device);
    } catch (const std::exception& e) {
        device.throwFailure();
        ThrowError(QStringLiteral("%1: %2").arg(path, ErrorText(e)));
    }
    device.throwFailure(); // also when the writer did not look at its results
    file.commit();
}

void WriteWholeFile(const QString& path, QByteArrayView data, Durability durability) {
    WriteWholeFile(
        path, [data](QIODevice& device) { device.write(data.data(), data.size()); }, durability);
}
