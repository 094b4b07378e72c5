#pragma once

#include <QElapsedTimer>
#include <QWidget>

class Dialogs;
class ReportLog;
class QCheckBox;
class QProgressBar;
class QPushButton;

// The converter's one window: open a HEX file, watch the run in the log, stop it.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(Dialogs& dialogs, QWidget* parent = nullptr);

    bool isRunning() const { return running_; }

    // Runs the conversion of `path` as if it had been chosen in the open dialog.
    void convertFile(const QString& path);

public slots:
    void btnOpenClick();
    void btnStopClick();
    void btnQuitClick();

protected:
    // Closing during a run asks first, since the image then holds only the part written
    // so far; stopping, the run ends after the current line and the window closes once
    // the image file is closed, never leaving the run going on in a hidden window.
    void closeEvent(QCloseEvent* event) override;
    // A .hex file dropped on the window converts as one chosen in the open dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void processMessages(qint64 bytesDone, qint64 bytesTotal);
    void setRunning(bool running);

    Dialogs& dialogs_;
    QPushButton* btnOpen_;
    QPushButton* btnStop_;
    QCheckBox* cbxDebug_;
    QPushButton* btnQuit_;
    QProgressBar* barProgress_;
    ReportLog* memoLog_;

    int runFlag_ = 0; // btnOpen's Tag
    bool running_ = false;
    bool closeRequested_ = false;
    bool askingToClose_ = false;
    QString lastFolder_; // of the last file opened in this run of the program
    bool placed_ = false;
    QElapsedTimer sinceMessages_;
    int linesToClockRead_ = 0;
};
