/*
 * Builds the Portuguese log lines for a conversion run and sends them, each with its colour, to
 * the LogSink it is given. The functions keep no state between calls, so the order of the lines in
 * the log is the order in which the caller makes the calls. Counts and fill gaps arrive already
 * gathered in RecordCounts and FillTally; here they are only put into words.
 */
#include "recordlog.h"

#include "flashimage/engine/hexrecord.h"

QString HexErrorText(uint8_t result) {
    // Any value other than the first two gets the bad content text, so a caller must have ruled
    // out plain record types first.
    switch (result) {
    case hrNoStartCode:
        return QStringLiteral("Não foi encontrado o delimitador");
    case hrBadChecksum:
        return QStringLiteral("Erro de checksum");
    default:
        return QStringLiteral("Conteúdo inválido no arquivo hex");
    }
}

void LogEndOfFile(LogSink& log) {
    LogMsg(log, clBlue, u"");
    LogMsg(log, clBlue, u"FIM DE ARQUIVO");
    LogMsg(log, clBlue, u"");
}

void LogBaseAddress(LogSink& log, int type, uint32_t lineNumber, uint32_t base) {
    LogFmt(log, clGreen, u"Recebido comando tipo %d linha %u", {type, lineNumber});
    LogFmt(log, clGreen, u"Endereço base 0x%x", {base});
}

void LogStartAddress(LogSink& log, uint32_t lineNumber) {
    LogFmt(log, clGreen, u"Recebido comando tipo 5 linha %u", {lineNumber});
}

void LogWentBack(LogSink& log, uint32_t previousTarget, uint32_t target) {
    LogFmt(log, clRed, u"Endereço retrocedeu de 0x%x para 0x%x", {previousTarget, target});
}

void LogDataRecord(LogSink& log, int32_t byteCount, uint32_t target, uint32_t base, int32_t address,
                   const uint8_t* data) {
    LogFmt(log, clBlue, u"Copiando %d bytes no endereço 0x%x [base 0x%x - offset 0x%x]",
           {byteCount, target, base, address});
    QString dump;
    // A byte takes at most five characters, as in " 0xff".
    dump.reserve(byteCount * 5);
    for (int32_t i = 0; i < byteCount; ++i)
        dump += Format(u" 0x%x", {unsigned(data[i])});
    LogFmt(log, clFuchsia, u"  %s", {dump});
}

void LogSummary(LogSink& log, const RecordCounts& counts) {
    LogFmt(log, clPurple, u"%u linhas interpretadas", {counts.interpreted()});
    LogFmt(log, clPurple, u"Processados %u comandos do tipo 0", {counts.type0});
    LogFmt(log, clPurple, u"Processados %u comandos do tipo 1", {counts.type1});
    LogFmt(log, clPurple, u"Processados %u comandos do tipo 2", {counts.type2});
    LogFmt(log, clPurple, u"Processados %u comandos do tipo 4", {counts.type4});
    LogFmt(log, clPurple, u"Processados %u comandos do tipo 5", {counts.type5});
    LogFmt(log, clGreen, u"Retrocedeu %u vezes o endereço", {counts.wentBack});
    // The count above is logged even when it is 0; this advice follows only if some record went
    // back.
    if (counts.wentBack != 0)
        LogMsg(log, clRed,
               u"Os registros foram gravados na ordem do arquivo, não nos seus endereços; "
               u"o hex2bin coloca cada byte no seu próprio endereço");
}

void LogCutShort(LogSink& log) {
    LogMsg(log, clRed,
           u"O arquivo terminou sem o registro de fim de arquivo (tipo 1); pode estar incompleto");
}

void LogWideFills(LogSink& log, const FillTally& fills) {
    // The sum of all gaps decides, so many small gaps can bring up the line where no single one
    // would.
    if (fills.total() <= kWideFill)
        return;
    QString text = QStringLiteral("Preenchido com zeros");
    const std::vector<FillGap>& named = fills.named();
    const uint64_t unnamed = fills.unnamed();
    // The unnamed gaps count as one more part of the sentence. With two named gaps and no others
    // the second is joined by " e "; with unnamed ones it gets a comma, since the closing phrase
    // brings its own " e ".
    const size_t parts = named.size() + (unnamed != 0);
    for (size_t i = 0; i < named.size(); ++i) {
        const FillGap& gap = named[i];
        const char16_t* separator = i == 0 ? u" " : i + 1 < parts ? u", " : u" e ";
        text += Format(u"%sde 0x%x a 0x%x (%u MiB)",
                       {separator, gap.first, gap.last, MiBRoundedUp(gap.size())});
    }
    // The number of gaps covers the unnamed ones alone, but the MiB figure is the total of all
    // fills, named ones included. Without named gaps the phrase opens the list itself and drops
    // "mais".
    if (unnamed != 0)
        text += Format(
            named.empty() ? u" em %u %s, %u MiB ao todo" : u" e em mais %u %s, %u MiB ao todo",
            {unnamed, unnamed == 1 ? u"lacuna" : u"lacunas", MiBRoundedUp(fills.total())});
    text += u"; o hex2bin --from-lowest ou --range os deixa de fora";
    LogMsg(log, clRed, text);
}
