#pragma once

#include "toolbox/core/persistedvalues.h"
#include "toolbox/core/settingsfile.h"

#include <QTabWidget>
#include <QWidget>
#include <memory>

class CursorTab;
class DisplayFontTab;
class DisplayImageTab;
class ColorsTab;
class Dialogs;
class FilesTab;
class LcdTab;
class FontsTab;
class LinksTab;
class ModTableTab;
class NtcFitTab;
class ProgramStarter;
class ReportLog;
class SteinhartTab;
class QPushButton;
class QScrollArea;
class TListColor;

// The toolbox window: fourteen pages, the "Exit" button above them, and the settings
// carried from one run to the next.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    TfrmMain(Dialogs& dialogs, ProgramStarter& starter, const QString& settingsPath,
             const QString& programFolder, QWidget* parent = nullptr);
    ~TfrmMain() override;

    QTabWidget* PageControl() const { return pageControl_; }
    ReportLog* memoLog() const { return memoLog_; }
    FilesTab* filesTab() const { return filesTab_; }
    LinksTab* linksTab() const { return linksTab_; }
    CursorTab* cursorTab() const { return cursorTab_; }
    SteinhartTab* steinhartTab() const { return steinhartTab_; }
    LcdTab* lcdTab() const { return lcdTab_; }
    ColorsTab* colorsTab() const { return colorsTab_; }
    // The colour slot list of page 10; none after FormDestroy has freed it.
    TListColor* listColor() const { return listColor_.get(); }
    FontsTab* fontsTab() const { return fontsTab_; }
    NtcFitTab* ntcFitTab() const { return ntcFitTab_; }
    DisplayFontTab* displayFontTab() const { return displayFontTab_; }
    DisplayImageTab* displayImageTab() const { return displayImageTab_; }

    // Writes the settings; runs once, on the first request to end the program.
    void FormDestroy();
    void Button2Click();

    // The pages in their order on the page control: the eleven documented ones, then
    // "NTC Fit", "Display Font" and "Display Image".
    enum Page {
        kSteinhartPage,
        kFilesPage,
        kLinksPage,
        kCursorsPage,
        kFontsPage,
        kWorkTimePage,
        kModPage,
        kAvrPage,
        kLcdPage,
        kReportPage,
        kColorsPage,
        kNtcFitPage,
        kDisplayFontPage,
        kDisplayImagePage,
        kPageCount
    };

    ModTableTab* modTableTab() const { return modTableTab_; }
    // A page control always shows a page: an index outside the pages opens the first one.
    void setActivePage(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void placeOnPage(int index, QWidget* content);
    void FormCreate();
    void FormShow();

    Dialogs& dialogs_;
    ProgramStarter& starter_;
    QString programFolder_;
    std::unique_ptr<SettingsFile> settingsFile_;
    PersistedValues persisted_;
    QScrollArea* scrollArea_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    ReportLog* memoLog_ = nullptr;
    FilesTab* filesTab_ = nullptr;
    LinksTab* linksTab_ = nullptr;
    CursorTab* cursorTab_ = nullptr;
    SteinhartTab* steinhartTab_ = nullptr;
    LcdTab* lcdTab_ = nullptr;
    ColorsTab* colorsTab_ = nullptr;
    std::unique_ptr<TListColor> listColor_;
    FontsTab* fontsTab_ = nullptr;
    ModTableTab* modTableTab_ = nullptr;
    NtcFitTab* ntcFitTab_ = nullptr;
    DisplayFontTab* displayFontTab_ = nullptr;
    DisplayImageTab* displayImageTab_ = nullptr;
    QPushButton* button2_ = nullptr;
    bool shown_ = false;
    bool destroyed_ = false;
};
