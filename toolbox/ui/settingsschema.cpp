/*
 * Registers the controls whose contents outlive a session: a row ties a section and key to a
 * getter that reads a widget and a setter that fills it, mostly with a fallback.
 * AddToolboxSettings runs the persist functions one after another, and the order of their calls is
 * the order of the rows. Before adding rows, a function names the page they belong to with
 * setGroup, so that they can be applied once that page exists; some rows also carry a phase that
 * delays them further. The stored lambdas hold a reference to the window, which must therefore
 * outlive their use by PersistedValues.
 */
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
#include <functional>

namespace {

using Phase = PersistedValues::Phase;

// The controls are looked up when a row is read or written, not when it is added: the
// window builds a page when it is first needed, and its rows are read then.
void persistText(PersistedValues& values, const QString& section, const QString& key,
                 const QString& fallback, std::function<QLineEdit*()> edit) {
    // Both lambdas copy the accessor, so the row stays usable after this function has returned.
    // Calling it here instead would ask for a page that may not be built yet.
    values.addText(
        section, key, fallback, [edit] { return edit()->text(); },
        [edit](const QString& text) { edit()->setText(text); });
}

// For radio buttons only: setting goes through SetRadioChecked, while the check boxes further down
// use a plain setChecked.
void persistChecked(PersistedValues& values, const QString& section, const QString& key,
                    bool fallback, std::function<QRadioButton*()> button) {
    values.addBoolean(
        section, key, fallback, [button] { return button()->isChecked(); },
        [button](bool checked) { SetRadioChecked(button(), checked); });
}

// The radio buttons of each group keep their relative order, so the last key of a
// group that reads true still wins.
void persistDocumented(PersistedValues& values, TfrmMain& w) {
    // Rows join the group named last, so each setGroup call has to come before the rows of its
    // page.
    values.setGroup(PersistedValues::kNoGroup); // the window's own rows
    // Stored as a page index, 0 being the first page, so reordering the pages changes which one an
    // existing file reopens.
    values.addInteger(
        QStringLiteral("APP"), QStringLiteral("PC"), 0,
        [&w] { return w.PageControl()->currentIndex(); },
        [&w](int32_t index) { w.setActivePage(index); });
    // Each coordinate is set on its own and takes the other from the window's present position:
    // LEFT = 200 on a window at (50, 80) moves it to (200, 80), and TOP = 30 then moves it to
    // (200, 30). Both rows wait for the Show phase.
    values.addInteger(
        QStringLiteral("WINDOWS"), QStringLiteral("LEFT"), 0, [&w] { return w.pos().x(); },
        [&w](int32_t left) { w.move(left, w.pos().y()); }, Phase::Show);
    values.addInteger(
        QStringLiteral("WINDOWS"), QStringLiteral("TOP"), 0, [&w] { return w.pos().y(); },
        [&w](int32_t top) { w.move(w.pos().x(), top); }, Phase::Show);

    const QString edt = QStringLiteral("EDT");
    values.setGroup(TfrmMain::kModPage);
    // Holds only the reference to the window. Copied into each row, it fetches the tab anew at
    // every call.
    const auto mod = [&w] { return w.modTableTab(); };
    persistText(values, edt, QStringLiteral("MOD_INIT"), QStringLiteral("0"),
                [mod] { return mod()->edtModInit(); });
    persistText(values, edt, QStringLiteral("MOD_FIM"), QStringLiteral("20"),
                [mod] { return mod()->edtModFim(); });
    persistText(values, edt, QStringLiteral("MOD"), QStringLiteral("10"),
                [mod] { return mod()->edtMod(); });

    // The EDIT section gathers rows from three pages, so the group changes while the section name
    // stays the same.
    const QString edit = QStringLiteral("EDIT");
    const auto table = [&w] { return w.filesTab()->binTable(); };
    const auto links = [&w] { return w.linksTab(); };
    values.setGroup(TfrmMain::kFilesPage);
    persistText(values, edit, QStringLiteral("COL"), QStringLiteral("8"),
                [table] { return table()->edtCol(); });
    persistText(values, edit, QStringLiteral("TAB"), QStringLiteral("1"),
                [table] { return table()->edtTab(); });
    values.setGroup(TfrmMain::kLinksPage);
    // The empty braces give a null QString as the fallback, so without a stored value the box
    // comes up empty.
    persistText(values, edit, QStringLiteral("EDT_DEST_NAME"), {},
                [links] { return links()->edtDestName(); });
    persistText(values, edit, QStringLiteral("EDT_DEST_DIR"), {},
                [links] { return links()->edtDestDir(); });
    persistText(values, edit, QStringLiteral("EDT_ORG_DIR"), {},
                [links] { return links()->edtOrgDir(); });

    const QString rg = QStringLiteral("RG");
    values.setGroup(TfrmMain::kFilesPage);
    // Two fallbacks are true here, BYTE and C. If the file holds WORD as true but has no BYTE key,
    // BYTE is checked first by its fallback and WORD, applied later, takes over; moving BYTE
    // behind WORD would undo the stored choice.
    persistChecked(values, rg, QStringLiteral("BYTE"), true, [table] { return table()->rgByte(); });
    persistChecked(values, rg, QStringLiteral("WORD"), false,
                   [table] { return table()->rgWord(); });
    persistChecked(values, rg, QStringLiteral("DWORD"), false,
                   [table] { return table()->rgDword(); });
    persistChecked(values, rg, QStringLiteral("VHDL"), false,
                   [table] { return table()->rgVHDL(); });
    persistChecked(values, rg, QStringLiteral("C"), true, [table] { return table()->rgC(); });

    // Written after the RG keys, they land at the end of the existing EDIT section.
    values.setGroup(TfrmMain::kSteinhartPage);
    // The keys count from 1 and the accessors from 0: i = 0 gives EDT_T1 and edtT(0). The index is
    // captured by value, as the lambdas run after the loop has ended.
    for (int i = 0; i < 3; ++i)
        persistText(values, edit, QStringLiteral("EDT_T%1").arg(i + 1), {},
                    [&w, i] { return w.steinhartTab()->edtT(i); });
    // A loop of its own keeps the three temperatures together, ahead of the three resistances, in
    // the row order.
    for (int i = 0; i < 3; ++i)
        persistText(values, edit, QStringLiteral("EDT_R%1").arg(i + 1), {},
                    [&w, i] { return w.steinhartTab()->edtR(i); });
}

// The CGRAM bank: each slot's row bytes and name. Read once the page is prepared, as its
// start-up clears the character being edited.
void persistLcdBank(PersistedValues& values, TfrmMain& w) {
    const QString lcd = QStringLiteral("LCD");
    values.setGroup(TfrmMain::kLcdPage);
    const auto lcdTab = [&w] { return w.lcdTab(); };
    // The keys use the slot index as it is, so they start at CHAR0 and NAME0, and the two rows of
    // a slot stand next to each other.
    for (int i = 0; i < kLcdSlots; ++i) {
        values.addText(
            lcd, QStringLiteral("CHAR%1").arg(i), {},
            [lcdTab, i] { return LcdRowsHex(lcdTab()->bank()[i].cells); },
            [lcdTab, i](const QString& rows) {
                // Changes a copy of the whole slot and hands it back through setSlot, so the
                // slot's name is kept while its cells are replaced.
                LcdSlot slot = lcdTab()->bank()[i];
                // Text for which LcdCellsFromRowsHex gives no value becomes default-constructed
                // cells, so an unreadable entry does not leave the slot's earlier cells in place.
                slot.cells = LcdCellsFromRowsHex(rows).value_or(LcdCells());
                lcdTab()->setSlot(i, slot);
            },
            Phase::Prepared);
        values.addText(
            lcd, QStringLiteral("NAME%1").arg(i), {},
            [lcdTab, i] { return lcdTab()->bank()[i].name; },
            [lcdTab, i](const QString& name) {
                // The slot is read again at this moment, so the cells set by the CHAR row just
                // before are kept.
                LcdSlot slot = lcdTab()->bank()[i];
                slot.name = name;
                lcdTab()->setSlot(i, slot);
            },
            Phase::Prepared);
    }
}

// The points are multi-line text and go through addLines, which takes no fallback. The numbers in
// line edits are stored as text and are not parsed here.
void persistNtcInputs(PersistedValues& values, TfrmMain& w) {
    const QString ntc = QStringLiteral("NTC");
    values.setGroup(TfrmMain::kNtcFitPage);
    const auto tab = [&w] { return w.ntcFitTab(); };
    values.addLines(
        ntc, QStringLiteral("POINTS"), [tab] { return tab()->memNtcPoints()->toPlainText(); },
        [tab](const QString& text) { tab()->memNtcPoints()->setPlainText(text); });
    persistText(values, ntc, QStringLiteral("RP"), QStringLiteral("4700"),
                [tab] { return tab()->edtNtcRp(); });
    // setValue limits a stored number to the spin box's range, so one that lies outside ends up at
    // the nearest bound.
    values.addInteger(
        ntc, QStringLiteral("BITS"), 12, [tab] { return int32_t(tab()->spiNtcBits()->value()); },
        [tab](int32_t value) { tab()->spiNtcBits()->setValue(value); });
    // One key stands for the choice: only this button's state is stored, and what false means for
    // the buttons beside it is left to SetRadioChecked.
    persistChecked(values, ntc, QStringLiteral("HIGH"), false,
                   [tab] { return tab()->rdbNtcHigh(); });
    persistText(values, ntc, QStringLiteral("FROM"), QStringLiteral("-40"),
                [tab] { return tab()->edtNtcFrom(); });
    persistText(values, ntc, QStringLiteral("TO"), QStringLiteral("125"),
                [tab] { return tab()->edtNtcTo(); });
    persistText(values, ntc, QStringLiteral("STEP"), QStringLiteral("5"),
                [tab] { return tab()->edtNtcStep(); });
    persistText(values, ntc, QStringLiteral("MAX_ERROR"), QStringLiteral("0.1"),
                [tab] { return tab()->edtNtcMaxError(); });
    persistChecked(values, ntc, QStringLiteral("BY_STEP"), false,
                   [tab] { return tab()->rdbNtcStep(); });
    persistChecked(values, ntc, QStringLiteral("BETA"), false,
                   [tab] { return tab()->rdbNtcBeta(); });
}

// Two combo boxes on this page are stored by what they mean and not by list position: BPP as the
// number shown and the format as a yes or no.
void persistDisplayFont(PersistedValues& values, TfrmMain& w) {
    const QString df = QStringLiteral("DISPLAYFONT");
    values.setGroup(TfrmMain::kDisplayFontPage);
    const auto tab = [&w] { return w.displayFontTab(); };
    persistText(values, df, QStringLiteral("FONT"), QStringLiteral("DejaVu Sans"),
                [tab] { return tab()->edtDfFont(); });
    values.addInteger(
        df, QStringLiteral("PX"), 16, [tab] { return int32_t(tab()->spiDfPx()->value()); },
        [tab](int32_t value) { tab()->spiDfPx()->setValue(value); });
    values.addInteger(
        df, QStringLiteral("BPP"), 4,
        [tab] { return int32_t(tab()->cmbDfBpp()->currentText().toInt()); },
        [tab](int32_t value) {
            QComboBox* bpp = tab()->cmbDfBpp();
            // A stored 4 selects the entry whose text is exactly "4". For a number the list lacks,
            // findText gives -1 and the third entry, index 2, is taken.
            const int index = bpp->findText(QString::number(value));
            bpp->setCurrentIndex(index >= 0 ? index : 2);
        });
    // True stands for index 1. Any other index is written as false, and false is read back as
    // index 0.
    values.addBoolean(
        df, QStringLiteral("GFX"), false,
        [tab] { return tab()->cmbDfFormat()->currentIndex() == 1; },
        [tab](bool gfx) { tab()->cmbDfFormat()->setCurrentIndex(gfx ? 1 : 0); });
    persistText(values, df, QStringLiteral("RANGES"), QStringLiteral("0x20-0x7E"),
                [tab] { return tab()->edtDfRanges(); });
    persistText(values, df, QStringLiteral("SYMBOLS"), {}, [tab] { return tab()->edtDfSymbols(); });
    values.addLines(
        df, QStringLiteral("SOURCES"), [tab] { return tab()->memDfSources()->toPlainText(); },
        [tab](const QString& text) { tab()->memDfSources()->setPlainText(text); });
    persistText(values, df, QStringLiteral("NAME"), {}, [tab] { return tab()->edtDfName(); });
    persistText(values, df, QStringLiteral("SAMPLE"), QStringLiteral("Temp 23.5 °C, OK!"),
                [tab] { return tab()->edtDfSample(); });
}

// Unlike on the font page, FORMAT and DITHER are stored as list positions, so reordering the
// entries of those boxes changes what an existing file selects.
void persistDisplayImageInputs(PersistedValues& values, TfrmMain& w) {
    const QString section = QStringLiteral("DISPLAY_IMAGE");
    values.setGroup(TfrmMain::kDisplayImagePage);
    const auto tab = [&w] { return w.displayImageTab(); };
    // The helper may borrow values and section by reference because it is called only before this
    // function returns. The accessor is copied into the stored lambdas because those run later.
    const auto persistIndex = [&values, &section](const QString& key,
                                                  std::function<QComboBox*()> box) {
        values.addInteger(
            section, key, 0, [box] { return int32_t(box()->currentIndex()); },
            [box](int32_t index) {
                // An index outside the list would clear the selection, so it becomes 0: with three
                // entries, 2 is kept while 3 and -1 select the first.
                box()->setCurrentIndex(index >= 0 && index < box()->count() ? index : 0);
            });
    };
    persistIndex(QStringLiteral("FORMAT"), [tab] { return tab()->cmbDiFormat(); });
    values.addInteger(
        section, QStringLiteral("THRESHOLD"), 128,
        [tab] { return int32_t(tab()->spiDiThreshold()->value()); },
        [tab](int32_t value) { tab()->spiDiThreshold()->setValue(value); });
    persistIndex(QStringLiteral("DITHER"), [tab] { return tab()->cmbDiDither(); });
    const auto persistBox = [&values, &section](const QString& key,
                                                std::function<QCheckBox*()> box) {
        // A check box is independent of its neighbours, so it is set directly and the order of
        // these rows does not affect the result.
        values.addBoolean(
            section, key, false, [box] { return box()->isChecked(); },
            [box](bool checked) { box()->setChecked(checked); });
    };
    persistBox(QStringLiteral("LSB_FIRST"), [tab] { return tab()->cbxDiLsbFirst(); });
    persistBox(QStringLiteral("INVERT"), [tab] { return tab()->cbxDiInvert(); });
    persistText(values, section, QStringLiteral("NAME"), QStringLiteral("image"),
                [tab] { return tab()->edtDiName(); });
}

} // namespace

// Only records rows and touches no control, so it can run before the pages are built. A new
// section needs a persist function of its own, called after these if the existing sections are to
// keep their places.
void AddToolboxSettings(PersistedValues& values, TfrmMain& window) {
    persistDocumented(values, window);
    persistLcdBank(values, window);
    persistNtcInputs(values, window);
    persistDisplayFont(values, window);
    persistDisplayImageInputs(values, window);
}
