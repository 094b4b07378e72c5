#pragma once

#include <QWidget>

class BinTablePanel;
class BitCalcPanel;
class ConvertHexPanel;
class Dialogs;
class LogSink;
class ProgramStarter;
class TemperaturePanel;

// The page "Files - Converters and Creators": the table generator and the HEX converter
// side by side on top, below them the bit calculator and the temperature converter.
class FilesTab : public QWidget {
    Q_OBJECT
public:
    FilesTab(Dialogs& dialogs, ProgramStarter& starter, LogSink& log, const QString& toolFolder,
             QWidget* parent = nullptr);

    BinTablePanel* binTable() const { return binTable_; }
    ConvertHexPanel* convertHex() const { return convertHex_; }
    // The places of fixed size the two calculators fill.
    QWidget* bitCalculatorSlot() const { return bitCalculatorSlot_; }
    QWidget* temperatureSlot() const { return temperatureSlot_; }
    BitCalcPanel* bitCalculator() const { return bitCalculator_; }
    TemperaturePanel* temperature() const { return temperature_; }

private:
    BinTablePanel* binTable_;
    ConvertHexPanel* convertHex_;
    QWidget* bitCalculatorSlot_;
    QWidget* temperatureSlot_;
    BitCalcPanel* bitCalculator_;
    TemperaturePanel* temperature_;
};
