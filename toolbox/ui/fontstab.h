#pragma once

#include <QWidget>

class Dialogs;
class LogSink;

// The "Fonts" page: a font made into a C font-map header, and a sheet of 48 x 48 icons
// made into a BMB file.
class FontsTab : public QWidget {
    Q_OBJECT
public:
    // `programFolder` is the executable's folder, where the header goes when it may.
    FontsTab(Dialogs& dialogs, LogSink& log, const QString& programFolder,
             QWidget* parent = nullptr);

public slots:
    void btnFontClick();
    void Button6Click();

private:
    Dialogs& dialogs_;
    LogSink& log_;
    QString programFolder_;
};
