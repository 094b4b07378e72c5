#include "settingsschema.h"

#include "bintablepanel.h"
#include "common/ui/radiogroup.h"
#include "displayfonttab.h"
#include "displayimagetab.h"
#include "filestab.h"
#include "lcdtab.h"
#include "linkstab.h"
#include "mainwindow.h"
#include "modtabletab.h"
#include "ntcfittab.h"
#include "steinharttab.h"
#include "toolbox/core/persistedvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using Phase = PersistedValues::Phase;

void persistText(PersistedValues& values, const QString& section, const QString& key,
                 const QString& fallback, QLineEdit* edit) {
    values.addText(
        section, key, fallback, [edit] { return edit->text(); },
        [edit](const QString& text) { edit->setText(text); });
}

void persistChecked(PersistedValues& values, const QString& section, const QString& key,
                    bool fallback, QRadioButton* button) {
    values.addBoolean(
        section, key, fallback, [button] { return button->isChecked(); },
        [button](bool checked) { SetRadioChecked(button, checked); });
}

// The radio buttons of each group keep their relative order, so the last key of a
// group that reads true still wins.
void persistDocumented(PersistedValues& values, TfrmMain& w) {
    values.addInteger(
        QStringLiteral("APP"), QStringLiteral("PC"), 0,
        [&w] { return w.PageControl()->currentIndex(); },
        [&w](int32_t index) { w.setActivePage(index); });
    values.addInteger(
        QStringLiteral("WINDOWS"), QStringLiteral("LEFT"), 0, [&w] { return w.pos().x(); },
        [&w](int32_t left) { w.move(left, w.pos().y()); }, Phase::Show);
    values.addInteger(
        QStringLiteral("WINDOWS"), QStringLiteral("TOP"), 0, [&w] { return w.pos().y(); },
        [&w](int32_t top) { w.move(w.pos().x(), top); }, Phase::Show);

    const QString edt = QStringLiteral("EDT");
    ModTableTab* mod = w.modTableTab();
    persistText(values, edt, QStringLiteral("MOD_INIT"), QStringLiteral("0"), mod->edtModInit());
    persistText(values, edt, QStringLiteral("MOD_FIM"), QStringLiteral("20"), mod->edtModFim());
    persistText(values, edt, QStringLiteral("MOD"), QStringLiteral("10"), mod->edtMod());

    const QString edit = QStringLiteral("EDIT");
    BinTablePanel* table = w.filesTab()->binTable();
    LinksTab* links = w.linksTab();
    persistText(values, edit, QStringLiteral("COL"), QStringLiteral("8"), table->edtCol());
    persistText(values, edit, QStringLiteral("TAB"), QStringLiteral("1"), table->edtTab());
    persistText(values, edit, QStringLiteral("EDT_DEST_NAME"), {}, links->edtDestName());
    persistText(values, edit, QStringLiteral("EDT_DEST_DIR"), {}, links->edtDestDir());
    persistText(values, edit, QStringLiteral("EDT_ORG_DIR"), {}, links->edtOrgDir());

    const QString rg = QStringLiteral("RG");
    persistChecked(values, rg, QStringLiteral("BYTE"), true, table->rgByte());
    persistChecked(values, rg, QStringLiteral("WORD"), false, table->rgWord());
    persistChecked(values, rg, QStringLiteral("DWORD"), false, table->rgDword());
    persistChecked(values, rg, QStringLiteral("VHDL"), false, table->rgVHDL());
    persistChecked(values, rg, QStringLiteral("C"), true, table->rgC());

    // Written after the RG keys, they land at the end of the existing EDIT section.
    SteinhartTab* steinhart = w.steinhartTab();
    for (int i = 0; i < 3; ++i)
        persistText(values, edit, QStringLiteral("EDT_T%1").arg(i + 1), {}, steinhart->edtT(i));
    for (int i = 0; i < 3; ++i)
        persistText(values, edit, QStringLiteral("EDT_R%1").arg(i + 1), {}, steinhart->edtR(i));
}

// The CGRAM bank: each slot's row bytes and name. Read once the page is prepared, as its
// start-up clears the character being edited.
void persistLcdBank(PersistedValues& values, LcdTab* lcdTab) {
    const QString lcd = QStringLiteral("LCD");
    for (int i = 0; i < kLcdSlots; ++i) {
        values.addText(
            lcd, QStringLiteral("CHAR%1").arg(i), {},
            [lcdTab, i] { return LcdRowsHex(lcdTab->bank()[i].cells); },
            [lcdTab, i](const QString& rows) {
                LcdSlot slot = lcdTab->bank()[i];
                slot.cells = LcdCellsFromRowsHex(rows).value_or(LcdCells());
                lcdTab->setSlot(i, slot);
            },
            Phase::Prepared);
        values.addText(
            lcd, QStringLiteral("NAME%1").arg(i), {},
            [lcdTab, i] { return lcdTab->bank()[i].name; },
            [lcdTab, i](const QString& name) {
                LcdSlot slot = lcdTab->bank()[i];
                slot.name = name;
                lcdTab->setSlot(i, slot);
            },
            Phase::Prepared);
    }
}

void persistNtcInputs(PersistedValues& values, NtcFitTab* tab) {
    const QString ntc = QStringLiteral("NTC");
    QPlainTextEdit* points = tab->memNtcPoints();
    values.addLines(
        ntc, QStringLiteral("POINTS"), [points] { return points->toPlainText(); },
        [points](const QString& text) { points->setPlainText(text); });
    persistText(values, ntc, QStringLiteral("RP"), QStringLiteral("4700"), tab->edtNtcRp());
    QSpinBox* bits = tab->spiNtcBits();
    values.addInteger(
        ntc, QStringLiteral("BITS"), 12, [bits] { return int32_t(bits->value()); },
        [bits](int32_t value) { bits->setValue(value); });
    persistChecked(values, ntc, QStringLiteral("HIGH"), false, tab->rdbNtcHigh());
    persistText(values, ntc, QStringLiteral("FROM"), QStringLiteral("-40"), tab->edtNtcFrom());
    persistText(values, ntc, QStringLiteral("TO"), QStringLiteral("125"), tab->edtNtcTo());
    persistText(values, ntc, QStringLiteral("STEP"), QStringLiteral("5"), tab->edtNtcStep());
    persistText(values, ntc, QStringLiteral("MAX_ERROR"), QStringLiteral("0.1"),
                tab->edtNtcMaxError());
    persistChecked(values, ntc, QStringLiteral("BY_STEP"), false, tab->rdbNtcStep());
    persistChecked(values, ntc, QStringLiteral("BETA"), false, tab->rdbNtcBeta());
}

void persistDisplayFont(PersistedValues& values, DisplayFontTab* tab) {
    const QString df = QStringLiteral("DISPLAYFONT");
    persistText(values, df, QStringLiteral("FONT"), QStringLiteral("DejaVu Sans"),
                tab->edtDfFont());
    QSpinBox* px = tab->spiDfPx();
    values.addInteger(
        df, QStringLiteral("PX"), 16, [px] { return int32_t(px->value()); },
        [px](int32_t value) { px->setValue(value); });
    QComboBox* bpp = tab->cmbDfBpp();
    values.addInteger(
        df, QStringLiteral("BPP"), 4, [bpp] { return int32_t(bpp->currentText().toInt()); },
        [bpp](int32_t value) {
            const int index = bpp->findText(QString::number(value));
            bpp->setCurrentIndex(index >= 0 ? index : 2);
        });
    QComboBox* format = tab->cmbDfFormat();
    values.addBoolean(
        df, QStringLiteral("GFX"), false, [format] { return format->currentIndex() == 1; },
        [format](bool gfx) { format->setCurrentIndex(gfx ? 1 : 0); });
    persistText(values, df, QStringLiteral("RANGES"), QStringLiteral("0x20-0x7E"),
                tab->edtDfRanges());
    persistText(values, df, QStringLiteral("SYMBOLS"), {}, tab->edtDfSymbols());
    QPlainTextEdit* sources = tab->memDfSources();
    values.addLines(
        df, QStringLiteral("SOURCES"), [sources] { return sources->toPlainText(); },
        [sources](const QString& text) { sources->setPlainText(text); });
    persistText(values, df, QStringLiteral("NAME"), {}, tab->edtDfName());
    persistText(values, df, QStringLiteral("SAMPLE"), QStringLiteral("Temp 23.5 °C, OK!"),
                tab->edtDfSample());
}

void persistDisplayImageInputs(PersistedValues& values, DisplayImageTab* tab) {
    const QString section = QStringLiteral("DISPLAY_IMAGE");
    const auto persistIndex = [&values, &section](const QString& key, QComboBox* box) {
        values.addInteger(
            section, key, 0, [box] { return int32_t(box->currentIndex()); },
            [box](int32_t index) {
                box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
            });
    };
    persistIndex(QStringLiteral("FORMAT"), tab->cmbDiFormat());
    QSpinBox* threshold = tab->spiDiThreshold();
    values.addInteger(
        section, QStringLiteral("THRESHOLD"), 128,
        [threshold] { return int32_t(threshold->value()); },
        [threshold](int32_t value) { threshold->setValue(value); });
    persistIndex(QStringLiteral("DITHER"), tab->cmbDiDither());
    const auto persistBox = [&values, &section](const QString& key, QCheckBox* box) {
        values.addBoolean(
            section, key, false, [box] { return box->isChecked(); },
            [box](bool checked) { box->setChecked(checked); });
    };
    persistBox(QStringLiteral("LSB_FIRST"), tab->cbxDiLsbFirst());
    persistBox(QStringLiteral("INVERT"), tab->cbxDiInvert());
    persistText(values, section, QStringLiteral("NAME"), QStringLiteral("image"), tab->edtDiName());
}

} // namespace

void AddToolboxSettings(PersistedValues& values, TfrmMain& window) {
    persistDocumented(values, window);
    persistLcdBank(values, window.lcdTab());
    persistNtcInputs(values, window.ntcFitTab());
    persistDisplayFont(values, window.displayFontTab());
    persistDisplayImageInputs(values, window.displayImageTab());
}
