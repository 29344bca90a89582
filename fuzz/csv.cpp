// Un file qualunque letto dal lettore dei CSV, con le regole degli elenchi e con quelle rigide: la
// lettura arriva alla fine del file, ogni record ha almeno un campo, e i record riscritti dallo
// scrittore si rileggono con gli stessi campi (a parte l'apostrofo davanti a una formula).

#include "archivio/csv.h"
#include "controlla.h"

#include <QBuffer>

#include <vector>

namespace {

std::vector<QByteArrayList> leggiTutto(QByteArray byte, const FormatoCsv& formato, RegoleCsv regole)
{
    QBuffer dispositivo(&byte);
    dispositivo.open(QIODevice::ReadOnly);
    LettoreCsv lettore(dispositivo, formato, regole);
    std::vector<QByteArrayList> tutti;
    RecordCsv record;
    while (lettore.leggi(record)) {
        controlla(record.size() >= 1, "ogni record ha almeno un campo");
        QByteArrayList campi;
        for (qsizetype c = 0; c < record.size(); ++c)
            campi << record[c].toByteArray();
        tutti.push_back(campi);
    }
    controlla(lettore.errore().isEmpty(), "un file in memoria si legge senza errori");
    controlla(lettore.byteLetti() == byte.size(), "la lettura arriva alla fine del file");
    return tutti;
}

void provaRegole(const QByteArray& byte, FormatoCsv formato, RegoleCsv regole)
{
    const std::vector<QByteArrayList> letti = leggiTutto(byte, formato, regole);
    // Con il segno d'ordine in testa la rilettura ne salta uno solo: quello dello scrittore.
    formato.bom = true;
    QByteArray scritto;
    {
        QBuffer dispositivo(&scritto);
        dispositivo.open(QIODevice::WriteOnly);
        ScrittoreCsv scrittore(dispositivo, formato);
        for (const QByteArrayList& campi : letti) {
            for (const QByteArray& campo : campi)
                scrittore.campo(campo);
            scrittore.fineRecord();
        }
        controlla(scrittore.chiudi(), "lo scrittore scrive in memoria");
    }
    const std::vector<QByteArrayList> riletti = leggiTutto(scritto, formato, regole);
    controlla(riletti.size() == letti.size(),
              "si rileggono tanti record quanti se ne sono scritti");
    for (size_t r = 0; r < letti.size(); ++r) {
        controlla(riletti[r].size() == letti[r].size(), "ogni record riletto ha i suoi campi");
        for (qsizetype c = 0; c < letti[r].size(); ++c)
            controlla(riletti[r][c] == letti[r][c] || riletti[r][c] == '\'' + letti[r][c],
                      "ogni campo si rilegge uguale, a parte l'apostrofo davanti a una formula");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    const QByteArray byte(reinterpret_cast<const char*>(dati), qsizetype(dimensione));
    const FormatoCsv elenco = riconosciFormato(byte);
    provaRegole(byte, elenco, RegoleCsv::excel);
    FormatoCsv rigido = elenco;
    rigido.separatore = separatoreCsv(byte, Virgolette::nonContano, ',');
    provaRegole(byte, rigido, RegoleCsv::rigide);
    return 0;
}
