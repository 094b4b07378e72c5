#include "filestab.h"

#include "bintablepanel.h"
#include "bitcalcpanel.h"
#include "converthexpanel.h"
#include "temperaturepanel.h"

#include <QVBoxLayout>

namespace {

// The two calculators keep the places and sizes their tools are drawn for; the top row
// spans the bit calculator's width and ends a spacing above it.
constexpr QRect kBitCalculator(91, 262, 738, 299);
constexpr QRect kTemperature(272, 584, 364, 114);
constexpr int kSpacing = 8;
constexpr int kConvertWidth = 250;
constexpr QRect kTopRow(kBitCalculator.left(), kSpacing, kBitCalculator.width(),
                        kBitCalculator.top() - 2 * kSpacing);

QWidget* newSlot(const QString& name, const QRect& place, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    slot->setGeometry(place);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

} // namespace

FilesTab::FilesTab(Dialogs& dialogs, ProgramStarter& starter, LogSink& log,
                   const QString& toolFolder, QWidget* parent)
    : QWidget(parent) {
    binTable_ = new BinTablePanel(dialogs, log, this);
    convertHex_ = new ConvertHexPanel(dialogs, starter, log, toolFolder, this);
    binTable_->setGeometry(kTopRow.adjusted(0, 0, -kConvertWidth - kSpacing, 0));
    convertHex_->setGeometry(kTopRow.adjusted(kTopRow.width() - kConvertWidth, 0, 0, 0));
    bitCalculatorSlot_ = newSlot(QStringLiteral("bitCalculatorSlot"), kBitCalculator, this);
    temperatureSlot_ = newSlot(QStringLiteral("temperatureSlot"), kTemperature, this);
    bitCalculator_ = new BitCalcPanel(dialogs, bitCalculatorSlot_);
    bitCalculatorSlot_->layout()->addWidget(bitCalculator_);
    temperature_ = new TemperaturePanel(dialogs, temperatureSlot_);
    temperatureSlot_->layout()->addWidget(temperature_);
}
