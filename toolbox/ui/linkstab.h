#pragma once

#include <QWidget>

class Dialogs;
class QLineEdit;

// The "Links" page: makes a directory symbolic link from a name, the folder to make it
// in and the folder it points to.
class LinksTab : public QWidget {
    Q_OBJECT
public:
    explicit LinksTab(Dialogs& dialogs, QWidget* parent = nullptr);

    // The fields the settings file carries between runs.
    QLineEdit* edtDestName() const { return edtDestName_; }
    QLineEdit* edtDestDir() const { return edtDestDir_; }
    QLineEdit* edtOrgDir() const { return edtOrgDir_; }

public slots:
    void btnLinkDestClick();
    void btnLinkOrgClick();
    void btnCreatLinkClick();

private:
    Dialogs& dialogs_;
    QLineEdit* edtDestName_;
    QLineEdit* edtDestDir_;
    QLineEdit* edtOrgDir_;
};
