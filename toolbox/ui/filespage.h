#pragma once

#include <QWidget>

class BinTablePanel;
class ConvertHexPanel;
class Dialogs;
class ProgramStarter;

// The page "Files - Converters and Creators": the table generator and the HEX converter
// side by side on top, below them the places of the bit calculator and of the
// temperature converter.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    FilesPage(Dialogs& dialogs, ProgramStarter& starter, const QString& toolFolder,
              QWidget* parent = nullptr);

    BinTablePanel* binTable() const { return binTable_; }
    ConvertHexPanel* convertHex() const { return convertHex_; }
    // Empty places of fixed size with a layout: a panel added to one fills it.
    QWidget* bitCalculatorSlot() const { return bitCalculatorSlot_; }
    QWidget* temperatureSlot() const { return temperatureSlot_; }

private:
    BinTablePanel* binTable_;
    ConvertHexPanel* convertHex_;
    QWidget* bitCalculatorSlot_;
    QWidget* temperatureSlot_;
};
