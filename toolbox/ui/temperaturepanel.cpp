#include "temperaturepanel.h"

#include "common/qtnumbertext.h"
#include "common/ui/guard.h"
#include "controls.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QSize kPanelSize(364, 114);
constexpr QRect kDecimal1(83, 87, 113, 17);
constexpr QRect kDecimal2(208, 87, 113, 17);
constexpr int kRadioGap = 8;

struct Scale {
    const char* edit;
    const char* label;
    const char* caption;
    int left;
};

// In TemperatureScale order.
constexpr Scale kScales[3] = {
    {"edtCelcius", "lblCelsius", "Celsius", 34},
    {"edtFahrenheit", "lblFahrenheit", "Fahrenheit", 133},
    {"edtKelvin", "lblKelvin", "Kelvin", 232},
};

} // namespace

TemperaturePanel::TemperaturePanel(Dialogs& dialogs, QWidget* parent)
    : ToolPanel(QStringLiteral("lblTemperatureHeading"), QStringLiteral("Temperature Converter"),
                parent),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("pnlTemperature"));
    setFixedSize(kPanelSize);
    body()->addStretch(1); // the controls below the heading have fixed places

    for (int s = 0; s < 3; ++s) {
        QLabel* label =
            newLabel(QLatin1String(kScales[s].label), QLatin1String(kScales[s].caption), this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setGeometry(kScales[s].left, 35, 93, 18);

        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(QLatin1String(kScales[s].edit));
        edit->setFont(pixelFont(font(), 16, true));
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(kScales[s].left, 55, 93, 27);
        label->setBuddy(edit);
        edits_[s] = edit;
    }
    rdbDecimal1_ =
        newRadio(QStringLiteral("rdbDecimal1"), QStringLiteral("One decimal digits"), this);
    rdbDecimal2_ =
        newRadio(QStringLiteral("rdbDecimal2"), QStringLiteral("Two decimal digits"), this);
    rdbDecimal1_->setChecked(true);
    placeRadioButtons();

    connect(edits_[0], &QLineEdit::textChanged, this, &TemperaturePanel::edtCelciusChange);
    connect(edits_[1], &QLineEdit::textChanged, this, &TemperaturePanel::edtFahrenheitChange);
    connect(edits_[2], &QLineEdit::textChanged, this, &TemperaturePanel::edtKelvinChange);
    // The two buttons are one group: act only for the one that becomes checked.
    for (QRadioButton* button : {rdbDecimal1_, rdbDecimal2_}) {
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                edtCelciusChange();
        });
    }
}

// At their places, widened to the right where a caption needs it; the second moves along
// when the first would crowd it.
void TemperaturePanel::placeRadioButtons() {
    rdbDecimal1_->setGeometry(
        QRect(kDecimal1.topLeft(), rdbDecimal1_->sizeHint().expandedTo(kDecimal1.size())));
    const QPoint second(
        std::max(kDecimal2.left(), rdbDecimal1_->x() + rdbDecimal1_->width() + kRadioGap),
        kDecimal2.top());
    rdbDecimal2_->setGeometry(QRect(second, rdbDecimal2_->sizeHint().expandedTo(kDecimal2.size())));
}

// The captions' widths follow the font the window hands down after construction.
void TemperaturePanel::changeEvent(QEvent* event) {
    ToolPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeRadioButtons();
}

void TemperaturePanel::edtCelciusChange() {
    convertFrom(TemperatureScale::Celsius);
}

void TemperaturePanel::edtFahrenheitChange() {
    convertFrom(TemperatureScale::Fahrenheit);
}

void TemperaturePanel::edtKelvinChange() {
    convertFrom(TemperatureScale::Kelvin);
}

void TemperaturePanel::convertFrom(TemperatureScale source) {
    const int s = int(source);
    const int first = s == 0 ? 1 : 0;
    const int second = s == 2 ? 1 : 2;
    // Our own writes into the other edits come back here; they must not write back.
    if (busy_[first] || busy_[second])
        return;
    busy_[s] = true;
    RunGuarded(dialogs_, [&] {
        const TemperatureDecimals decimals =
            rdbDecimal1_->isChecked() ? TemperatureDecimals::One : TemperatureDecimals::Two;
        const QChar separator = DecimalSeparator(locale());
        QLineEdit* edit = edits_[s];
        const QString typed = NormalizeDecimalSeparator(edit->text(), separator);
        if (typed != edit->text()) {
            // Runs this handler again at once, nested; it finds no other edit busy.
            const int cursor = edit->cursorPosition();
            edit->setText(typed);
            edit->setCursorPosition(cursor);
        }
        const auto [a, b] = ConvertTemperature(source, edit->text(), decimals, separator);
        edits_[first]->setText(a);
        edits_[second]->setText(b);
    });
    busy_[s] = false;
}
