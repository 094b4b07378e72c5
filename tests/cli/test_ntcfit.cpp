/*
 * Runs the built ntcfit on thermistor datasheet points and compares its exit codes, streams and
 * files with what the engine's functions compute inside the test. initTestCase writes the points
 * to a file and parses the same bytes, so the tool and the engine start from equal input and the
 * tests after it can share both. The header tests go further: they compile the generated C with
 * gcc and run its lookup. The failure tests pin the first line of the message and the exit code.
 */
#include "support/testfiles.h"
#include "support/toolpath.h"
#include "toolbox/engine/adctable.h"
#include "toolbox/engine/ntcfit.h"
#include "toolbox/engine/ntcpoints.h"

#include "support/programrun.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = ProgramRun;

// The input goes to the tool's standard input, which it reads when the points argument is "-".
// Tests that pass a file path leave it empty.
Run ntcfit(const QStringList& arguments, const QByteArray& input = {}) {
    return RunProgram(ToolPath("ntcfit"), arguments, ProgramCall::withInput(input));
}

// Seventeen points, coldest first, under a heading line that has to be skipped. The last two rows
// use a decimal comma, which is why the fields are separated by semicolons. Tests index into this
// order: entry 3 is -10 degrees, the last is 110.
const QByteArray kDatasheet = "Temperature;Resistance\n"
                              "-40;336100\n-30;176800\n-20;97010\n-10;55300\n0;32650\n"
                              "10;19900\n20;12490\n25;10000\n30;8056\n40;5325\n50;3601\n"
                              "60;2487\n70;1752\n80;1256\n90;916\n100;678,4\n110;509,8\n";

// Incomplete on purpose: the caller appends either --step or --max-error, as the tool refuses both
// together, and then the points. The values are repeated in AdcTableOptions in
// tableAsTheEngineWritesIt, so change them in both places.
const QStringList kTable = {"--table", "--pullup", "4700", "--adc-bits", "12",
                            "--from",  "-40",      "--to", "110"};

} // namespace

class TestNtcFitCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Path of the datasheet file inside dir_, which is deleted with the test object.
    QString points_;
    // The engine's view of the same datasheet; expected values are computed from it.
    std::vector<CalibrationPoint> parsed_;

private slots:
    // Qt Test calls this once before the first test.
    void initTestCase() {
        points_ = dir_.filePath(QStringLiteral("points.csv"));
        writeFile(points_, kDatasheet);
        parsed_ = ParsePoints(kDatasheet.toStdString());
    }

    // The JSON holds exactly what the engine computes, numbers to the last bit.
    void json() {
        const Run run = ntcfit({"--json", "-"}, kDatasheet);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(run.out, &error).object();
        // A failed parse leaves an empty object, whose numbers would all read as 0, so this check
        // comes before the values.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const SteinhartHartFit sh = FitSteinhartHart(parsed_);
        const BetaFit beta = FitBeta(parsed_);
        // Dereferenced without a check: it relies on the datasheet yielding a best triple.
        const BestThree best = *FindBestThree(parsed_);
        const QJsonObject s = o["steinhart_hart"].toObject();
        QCOMPARE(s["a"].toDouble(), sh.constants.A);
        QCOMPARE(s["b"].toDouble(), sh.constants.B);
        QCOMPARE(s["c"].toDouble(), sh.constants.C);
        QCOMPARE(s["max_error"].toDouble(), sh.fit.maxError);
        QCOMPARE(s["rms_error"].toDouble(), sh.fit.rmsError);
        // One error per point given, seventeen here, in the order of the input. Comparing entry 3,
        // and the last entry for Beta below, catches a list that is reordered or shifted.
        QCOMPARE(s["errors"].toArray().size(), qsizetype(parsed_.size()));
        QCOMPARE(s["errors"].toArray()[3].toDouble(), sh.fit.errors[3]);
        QCOMPARE(s["monotonic"].toBool(), true);
        const QJsonObject b = o["beta"].toObject();
        QCOMPARE(b["beta"].toDouble(), beta.beta);
        QCOMPARE(b["r25"].toDouble(), beta.r25);
        QCOMPARE(b["max_error"].toDouble(), beta.fit.maxError);
        QCOMPARE(b["rms_error"].toDouble(), beta.fit.rmsError);
        QCOMPARE(b["errors"].toArray().last().toDouble(), beta.fit.errors.back());
        const QJsonObject best3 = o["best3"].toObject();
        // The tool writes positions in the list of points, counted from 0, not temperatures. They
        // must also come in the order the engine holds them.
        const QJsonArray indices = best3["points"].toArray();
        QCOMPARE(indices.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(size_t(indices[i].toInt()), best.points[size_t(i)]);
        QCOMPARE(best3["max_error"].toDouble(), best.maxError);
    }

    void modelChoosesTheKeys_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("keys");
        // QJsonObject::keys() returns sorted names, so these lists must be alphabetical: "best3"
        // comes before "beta" because s sorts before t. The best three points belong to the
        // Steinhart-Hart model and are absent for Beta alone.
        QTest::newRow("sh") << "sh" << QStringList{"best3", "steinhart_hart"};
        QTest::newRow("beta") << "beta" << QStringList{"beta"};
        QTest::newRow("both") << "both" << QStringList{"best3", "beta", "steinhart_hart"};
    }
    void modelChoosesTheKeys() {
        QFETCH(QString, model);
        QFETCH(QStringList, keys);
        const Run run = ntcfit({"--json", "--model", model, points_});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.out).object().keys(), keys);
    }

    // Lines ended by CR alone, or CR LF, read as those ended by LF.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    void lineEnds() {
        QFETCH(QByteArray, end);
        const Run lf = ntcfit({"--json", "-"}, kDatasheet);
        // replace() edits in place, so it works on a copy and leaves the shared datasheet alone.
        const Run other = ntcfit({"--json", "-"}, QByteArray(kDatasheet).replace("\n", end));
        QCOMPARE(other.exitCode, 0);
        QVERIFY(other.err.isEmpty());
        QCOMPARE(other.out, lf.out);
    }

    void tableAsTheEngineWritesIt_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("csv");
        // The two rows differ in everything the test derives from them: the first has an error
        // limit, low side and the default model, the second a step, high side, Beta and CSV.
        QTest::newRow("header, error") << QStringList{"--max-error", "0.1"} << false;
        QTest::newRow("csv, step, high side, beta")
            << QStringList{"--step", "2.5", "--ntc-high", "--model", "beta", "--csv"} << true;
    }
    void tableAsTheEngineWritesIt() {
        QFETCH(QStringList, options);
        QFETCH(bool, csv);
        const QString out = dir_.filePath(QStringLiteral("table.out"));
        const Run run = ntcfit(kTable + options + QStringList{"-o", out, points_});
        QCOMPARE(run.exitCode, 0);
        // With -o the table goes to the file, and success must be silent on both streams.
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());

        AdcTableOptions o;
        o.pullup = 4700;
        o.bits = 12;
        o.from = -40;
        o.to = 110;
        // Finds the value given to --model. Only the second row has it, so it also decides between
        // step and error below.
        const bool beta = options.contains("beta");
        o.ntcHigh = options.contains("--ntc-high");
        // Zero stands for the choice not made: the Beta row gets step 2.5 and error 0, the other
        // row step 0 and error 0.1. A new row with another mix needs these lines changed too.
        o.step = beta ? 2.5 : 0;
        o.maxError = beta ? 0 : 0.1;
        const BetaFit b = FitBeta(parsed_);
        const ThermistorModel model = beta ? ThermistorModel(b.beta, b.r25)
                                           : ThermistorModel(FitSteinhartHart(parsed_).constants);
        const AdcTable table = BuildAdcTable(model, o);
        const std::string expected = csv ? AdcTableCsv(table) : AdcTableHeader(table, model, o);
        QCOMPARE(readFile(out), QByteArray::fromStdString(expected));
        // Run again without -o: the same bytes must arrive on standard output.
        QCOMPARE(ntcfit(kTable + options + QStringList{points_}).out,
                 QByteArray::fromStdString(expected));
    }

    // The header compiles alone and in a program, strictly, and its lookup gives each
    // entry's own temperature at the entry's code.
    void headerCompiles() {
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        if (gcc.isEmpty())
            QSKIP("no gcc here");
        const QString header = dir_.filePath(QStringLiteral("thermo.h"));
        // The name shapes the C identifiers used below: thermo gives the array thermo, the
        // function thermo_lookup and the macro THERMO_SIZE.
        QCOMPARE(ntcfit(kTable + QStringList{"--max-error", "0.2", "--name", "thermo", "-o", header,
                                             points_})
                     .exitCode,
                 0);
        const QStringList strict = {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror"};
        // Without "-x c" gcc would take a .h file for a header to precompile instead of compiling
        // it as a source. This shows that the header includes what it needs itself.
        Run run = RunProgram(gcc, strict + QStringList{"-x", "c", "-c", header, "-o",
                                                       dir_.filePath(QStringLiteral("h.o"))});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QString program = dir_.filePath(QStringLiteral("lookup.c"));
        // Exit code 1 means an entry is not returned at its own code, 2 that a code beyond the
        // table does not give the nearest end. A 12-bit table stops at 4095 at most, so 65535 lies
        // past its last entry and 0 tests the other end.
        writeFile(program,
                  "#include \"thermo.h\"\n"
                  "int main(void)\n{\n    int i;\n"
                  "    for (i = 0; i < THERMO_SIZE; ++i)\n"
                  "        if (thermo_lookup(thermo[i].code) != thermo[i].tenths)\n"
                  "            return 1;\n"
                  "    return thermo_lookup(0) == thermo[0].tenths &&\n"
                  "           thermo_lookup(65535) == thermo[THERMO_SIZE - 1].tenths ? 0 : 2;\n"
                  "}\n");
        const QString binary = dir_.filePath(QStringLiteral("lookup"));
        run = RunProgram(gcc, strict + QStringList{program, "-o", binary});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(RunProgram(binary, {}).exitCode, 0);
    }

    // What the compiled lookup returns at every code of the table, against the model the
    // header names evaluated in long double: within the bound the header states, and
    // within the error asked for.
    void lookupHoldsItsBound_data() {
        // "asked" repeats the --max-error value of the row; 0 marks the rows that give a step and
        // so ask for no error.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<double>("asked");
        QTest::newRow("error, low side") << QStringList{"--max-error", "0.1"} << 0.1;
        QTest::newRow("error, high side") << QStringList{"--max-error", "0.1", "--ntc-high"} << 0.1;
        QTest::newRow("least error, high side, beta")
            << QStringList{"--max-error", "0.05", "--ntc-high", "--model", "beta"} << 0.05;
        QTest::newRow("step, low side") << QStringList{"--step", "5"} << 0.0;
        QTest::newRow("step, high side") << QStringList{"--step", "1", "--ntc-high"} << 0.0;
    }
    void lookupHoldsItsBound() {
        QFETCH(QStringList, options);
        QFETCH(double, asked);
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        if (gcc.isEmpty())
            QSKIP("no gcc here");
        const QString header = dir_.filePath(QStringLiteral("ntc_table.h"));
        // Reaches 125 degrees, past the last datasheet point at 110, so the top of the table rests
        // on the fitted model alone.
        const QStringList table = {"--table", "--pullup", "4700", "--adc-bits", "12",
                                   "--from",  "-40",      "--to", "125"};
        QCOMPARE(ntcfit(table + options + QStringList{"-o", header, points_}).exitCode, 0);
        const QString text = QString::fromLatin1(readFile(header));
        // Reads the bound out of the header's own text. Rewording that sentence in the generator
        // fails the check below until the pattern follows.
        const QRegularExpressionMatch stated =
            QRegularExpression(QStringLiteral("stays within ([0-9.]+) degrees")).match(text);
        QVERIFY(stated.hasMatch());
        const double bound = stated.captured(1).toDouble();

        // Seventeen significant digits bring a double back unchanged, so the C program evaluates
        // the very constants the engine fitted.
        const auto digits = [](double v) { return QString::number(v, 'g', 17) + u'L'; };
        const bool high = options.contains("--ntc-high");
        QString model;
        if (options.contains("beta")) {
            const BetaFit b = FitBeta(parsed_);
            // Gives 1/T in kelvin: 298.15 K is 25 degrees, the temperature r25 belongs to, so at r
            // = r25 the logarithm is 0 and T is 298.15.
            model = "1 / 298.15L + logl(r / " + digits(b.r25) + ") / " + digits(b.beta);
        } else {
            const SteinhartHartConstants c = FitSteinhartHart(parsed_).constants;
            // The Steinhart-Hart form of 1/T: A + B ln r + C (ln r)^3.
            model = digits(c.A) + " + " + digits(c.B) + " * logl(r) + " + digits(c.C) +
                    " * logl(r) * logl(r) * logl(r)";
        }
        const QString program = dir_.filePath(QStringLiteral("every.c"));
        // For each code the program turns the divider's ratio back into a resistance, takes the
        // model's temperature and keeps the largest distance from the lookup, which returns tenths
        // of a degree. Code 1024 is x = 0.25: on the low side r = 4700 * 0.25 / 0.75, about 1567
        // ohms, on the high side 4700 * 0.75 / 0.25 = 14100. The loop needs the entries in rising
        // order of code.
        writeFile(
            program,
            ("#include \"ntc_table.h\"\n#include <math.h>\n#include <stdio.h>\n"
             "int main(void)\n{\n    long double worst = 0;\n    unsigned c;\n"
             "    for (c = ntc_table[0].code; c <= ntc_table[NTC_TABLE_SIZE - 1].code; ++c) {\n"
             "        const long double x = c / 4096.0L;\n"
             "        const long double r = " +
             QString(high ? "4700 * (1 - x) / x" : "4700 * x / (1 - x)") +
             ";\n"
             "        const long double e = fabsl(ntc_table_lookup((uint16_t)c) / 10.0L -\n"
             "                                    (1 / (" +
             model +
             ") - 273.15L));\n"
             "        if (!(e <= worst))\n            worst = e;\n    }\n"
             "    printf(\"%.9Lf\\n\", worst);\n    return 0;\n}\n")
                .toLatin1());
        const QString binary = dir_.filePath(QStringLiteral("every"));
        // The maths library follows the source because the linker resolves names from left to
        // right.
        Run run = RunProgram(
            gcc, {"-std=c99", "-Wall", "-Werror", "-I", dir_.path(), program, "-o", binary, "-lm"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        run = RunProgram(binary, {});
        QCOMPARE(run.exitCode, 0);
        bool ok = false;
        const double worst = run.out.trimmed().toDouble(&ok);
        QVERIFY2(ok && worst <= bound, run.out.constData());
        // The bound must be tight as well as true. A header that stated 1 degree for a table good
        // to 0.05 would pass the line above and fail here.
        QVERIFY2(bound - worst < 0.0011, run.out.constData());
        QVERIFY(asked == 0 || bound <= asked);
    }

    // Exit code 1 stands for trouble with the points or the table made from them, 2 for a command
    // line that is refused. The rows with 2 pass "-" with empty input or no file at all, so their
    // message has to come from the options, not from the missing points.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad line") << QStringList{"-"} << QByteArray("T R\n25 10000\n50 3601\nx 5\n")
                                  << 1
                                  << "ntcfit: standard input:4: expected a temperature and a "
                                     "resistance, found 'x 5'";
        QTest::newRow("long bad line")
            << QStringList{"-"} << QByteArray("25 10000\r\n50 3601\r\n") + QByteArray(1 << 20, '7')
            << 1
            << "ntcfit: standard input:3: expected a temperature and a resistance, found '" +
                   QString(60, u'7') + "...' (1048576 bytes)";
        QTest::newRow("one temperature")
            << QStringList{"-"} << QByteArray("25 10000\n25 12000\n25 15000\n") << 1
            << "ntcfit: standard input: the points do not determine the Steinhart-Hart model: it "
               "needs two different temperatures";
        QTest::newRow("one temperature, beta")
            << QStringList{"--model", "beta", "-"} << QByteArray("25 10000\n25 12000\n25 15000\n")
            << 1
            << "ntcfit: standard input: the points do not determine the Beta model: it needs two "
               "different temperatures";
        QTest::newRow("too few points")
            << QStringList{"--model", "sh", "-"} << QByteArray("25 10000\n50 3601\n") << 1
            << "ntcfit: standard input: the Steinhart-Hart model needs at least 3 points, 2 given";
        QTest::newRow("no file") << QStringList{"/nonexistent/points"} << QByteArray() << 1
                                 << "ntcfit: /nonexistent/points: No such file or directory";
        // The second --adc-bits overrides the first, leaving one bit. By the datasheet 0 to 50
        // degrees is 32650 to 3601 ohms, about 0.87 to 0.43 of full scale against 4700 ohms, too
        // narrow a span for one bit to divide.
        QTest::newRow("table out of reach")
            << QStringList{"--table", "--pullup", "4700", "--adc-bits", "12", "--from", "0", "--to",
                           "50",      "--step",   "1",    "--adc-bits", "1",  "-"}
            << kDatasheet << 1
            << "ntcfit: standard input: the whole range reads as ADC code 1: change the fixed "
               "resistor or the number of bits";
        QTest::newRow("no points file")
            << QStringList{} << QByteArray() << 2 << "ntcfit: expected one POINTS file";
        QTest::newRow("unknown model") << QStringList{"--model", "cubic", "-"} << QByteArray() << 2
                                       << "ntcfit: --model must be sh, beta or both, not 'cubic'";
        QTest::newRow("table without pull-up")
            << QStringList{"--table", "--adc-bits", "12",     "--from", "0",
                           "--to",    "50",         "--step", "1",      "-"}
            << QByteArray() << 2 << "ntcfit: --table needs --pullup, --adc-bits, --from and --to";
        QTest::newRow("step and error")
            << kTable + QStringList{"--step", "1", "--max-error", "0.1", "-"} << QByteArray() << 2
            << "ntcfit: --table needs one of --step and --max-error";
        // Rounding to a tenth can by itself be off by 0.05, so a smaller limit cannot be promised.
        // lookupHoldsItsBound runs with exactly 0.05.
        QTest::newRow("error below a tenth's half")
            << kTable + QStringList{"--max-error", "0.01", "-"} << QByteArray() << 2
            << "ntcfit: --max-error must be at least 0.05: the table holds tenths of a degree";
        // Given without --table, yet the message is about the number: the value is checked before
        // the rule that table options need --table.
        QTest::newRow("17 bits")
            << QStringList{"--adc-bits", "17", "-"} << QByteArray() << 2
            << "ntcfit: --adc-bits needs a whole number from 1 to 16, not '17'";
        QTest::newRow("table option alone") << QStringList{"--csv", "-"} << QByteArray() << 2
                                            << "ntcfit: the table's options need --table";
        QTest::newRow("reserved name")
            << kTable + QStringList{"--step", "1", "--name", "static", "-"} << QByteArray() << 2
            << "ntcfit: --name 'static' is a reserved word in C";
        // "code" is a field of the table's entries, as the lookup program in headerCompiles uses
        // it.
        QTest::newRow("name of the lookup's own")
            << kTable + QStringList{"--step", "1", "--name", "code", "-"} << QByteArray() << 2
            << "ntcfit: --name 'code' is a name the table's header already uses";
        QTest::newRow("name from stdint.h")
            << kTable + QStringList{"--step", "1", "--name", "uint16_t", "-"} << QByteArray() << 2
            << "ntcfit: --name 'uint16_t' is a name the table's header already uses";
        QTest::newRow("macro from stdint.h")
            << kTable + QStringList{"--step", "1", "--name", "INT16_MAX", "-"} << QByteArray() << 2
            << "ntcfit: --name 'INT16_MAX' is a name the table's header already uses";
    }
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = ntcfit(arguments, input);
        QCOMPARE(run.exitCode, exitCode);
        // A failed run must leave standard output empty, so a pipe never receives half a result.
        QVERIFY(run.out.isEmpty());
        // Only the first line is compared; further lines on standard error are allowed.
        const QString firstLine = QString::fromUtf8(run.err).section(u'\n', 0, 0);
        QCOMPARE(firstLine, AsWorded(message, firstLine));
    }

    // A table never replaces the points it was made from.
    void outputIsNotTheInput() {
        // The options are complete, so exit code 1 comes from the clash of the two paths and not
        // from a usage error, which would give 2. Qt Test runs the slots in the order declared,
        // and no test after this one reads the points file.
        const Run run = ntcfit(kTable + QStringList{"--step", "5", "-o", points_, points_});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(readFile(points_), kDatasheet);
    }

    // Both succeed without a points file, which a plain call without arguments refuses with exit
    // code 2, and both write to standard output.
    void helpAndVersion() {
        const Run help = ntcfit({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: ntcfit"));
        const Run version = ntcfit({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("ntcfit "));
    }
};

QTEST_GUILESS_MAIN(TestNtcFitCli)
#include "test_ntcfit.moc"
