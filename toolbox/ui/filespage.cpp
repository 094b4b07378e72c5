#include "filespage.h"

#include "bintabletab.h"
#include "bitcalctab.h"
#include "hexconvertpanel.h"
#include "temperaturetab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The panels below the top row keep the sizes their tools are drawn for.
constexpr QSize kBitCalculatorSize(738, 299);
constexpr QSize kTemperatureSize(364, 114);
constexpr int kTopRowHeight = 246;
constexpr int kConvertWidth = 250;
constexpr int kSpacing = 8;

QWidget* newSlot(const QString& name, QSize size, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    slot->setFixedSize(size);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

} // namespace

FilesPage::FilesPage(Dialogs& dialogs, ProgramStarter& starter, const QString& toolFolder,
                     QWidget* parent)
    : QWidget(parent) {
    binTable_ = new BinTablePanel(dialogs, this);
    convertHex_ = new ConvertHexPanel(dialogs, starter, toolFolder, this);
    binTable_->setFixedSize(kBitCalculatorSize.width() - kSpacing - kConvertWidth, kTopRowHeight);
    convertHex_->setFixedSize(kConvertWidth, kTopRowHeight);
    bitCalculatorSlot_ = newSlot(QStringLiteral("bitCalculatorSlot"), kBitCalculatorSize, this);
    temperatureSlot_ = newSlot(QStringLiteral("temperatureSlot"), kTemperatureSize, this);
    bitCalculator_ = new BitCalcPanel(dialogs, bitCalculatorSlot_);
    bitCalculatorSlot_->layout()->addWidget(bitCalculator_);
    temperature_ = new TemperaturePanel(dialogs, temperatureSlot_);
    temperatureSlot_->layout()->addWidget(temperature_);

    auto* top = new QHBoxLayout;
    top->setSpacing(kSpacing);
    top->addWidget(binTable_);
    top->addWidget(convertHex_);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    page->setSpacing(kSpacing);
    page->addLayout(top);
    page->setAlignment(top, Qt::AlignHCenter);
    page->addWidget(bitCalculatorSlot_, 0, Qt::AlignHCenter);
    page->addWidget(temperatureSlot_, 0, Qt::AlignHCenter);
    page->addStretch(1);
}
