#pragma once

#include "common/logsink.h"
#include "toolbox/core/persistedvalues.h"
#include "toolbox/core/settingsfile.h"

#include <QTabWidget>
#include <QWidget>
#include <bitset>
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
    // Whole: every page is built, with its saved values, before the constructor returns.
    // ShownPageFirst: only the page that opens is; each other page is built the first
    // time it is shown or asked for, and all that remain once the first frame is painted
    // (the program's start-up, so that the window appears sooner).
    enum class Assembly { Whole, ShownPageFirst };

    TfrmMain(Dialogs& dialogs, ProgramStarter& starter, const QString& settingsPath,
             const QString& programFolder, QWidget* parent = nullptr,
             Assembly assembly = Assembly::Whole);
    ~TfrmMain() override;

    QTabWidget* PageControl() const { return pageControl_; }
    // A page's accessor builds the page first when it is not built yet.
    ReportLog* memoLog() { return built(kReportPage, memoLog_); }
    FilesTab* filesTab() { return built(kFilesPage, filesTab_); }
    LinksTab* linksTab() { return built(kLinksPage, linksTab_); }
    CursorTab* cursorTab() { return built(kCursorsPage, cursorTab_); }
    SteinhartTab* steinhartTab() { return built(kSteinhartPage, steinhartTab_); }
    LcdTab* lcdTab() { return built(kLcdPage, lcdTab_); }
    ColorsTab* colorsTab() { return built(kColorsPage, colorsTab_); }
    // The colour slot list of page 10; none after FormDestroy has freed it.
    TListColor* listColor() {
        colorsTab();
        return listColor_.get();
    }
    FontsTab* fontsTab() { return built(kFontsPage, fontsTab_); }
    NtcFitTab* ntcFitTab() { return built(kNtcFitPage, ntcFitTab_); }
    DisplayFontTab* displayFontTab() { return built(kDisplayFontPage, displayFontTab_); }
    DisplayImageTab* displayImageTab() { return built(kDisplayImagePage, displayImageTab_); }
    // Builds every page not built yet.
    void buildRemainingPages();

    // Writes the settings; runs once, on the first request to end the program.
    void FormDestroy();
    // Closes the window rather than quitting directly, so the settings are written through
    // closeEvent.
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

    ModTableTab* modTableTab() { return built(kModPage, modTableTab_); }
    // A page control always shows a page: an index outside the pages opens the first one.
    void setActivePage(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What the pages write to the log goes through this, so that the log is built only
    // when a line comes or the Report page opens.
    class PageLog : public LogSink {
    public:
        explicit PageLog(TfrmMain& window) : window_(window) {}
        void appendLine(LogColor colour, const QString& text) override;
        QChar decimalSeparator() const override;

    private:
        TfrmMain& window_;
    };

    template <typename Tab> Tab* built(Page page, Tab* const& tab) {
        buildPage(page);
        return tab;
    }
    void buildFrame();
    void buildPage(int index);
    void buildContent(int index);
    void buildReportLog();
    void preparePage(int index);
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
    PageLog pageLog_{*this};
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
    Assembly assembly_;
    std::bitset<kPageCount> built_;
    bool shown_ = false;
    // Set before the write starts, so the aboutToQuit signal that follows a close does not write a
    // second time.
    bool destroyed_ = false;
};
