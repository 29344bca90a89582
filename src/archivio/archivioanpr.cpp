#include "archivio/archivioanpr.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Divide il testo in righe e le righe in valori, secondo le regole del CSV: un valore tra
// virgolette può contenere il separatore, virgolette raddoppiate e a capo.
class LettoreCsv
{
public:
    LettoreCsv(QStringView testo, QChar separatore) : testo(testo), separatore(separatore) {}

    bool finito() const { return posizione >= testo.size(); }
    int riga() const { return numeroRiga; }

    // I valori della prossima riga; false se una virgoletta resta aperta.
    bool prossima(QStringList& valori)
    {
        valori.clear();
        numeroRiga = righeLette + 1;
        QString valore;
        bool traVirgolette = false;
        while (posizione < testo.size()) {
            const QChar c = testo[posizione++];
            if (traVirgolette) {
                if (c == u'"' && posizione < testo.size() && testo[posizione] == u'"') {
                    valore += c;
                    ++posizione;
                } else if (c == u'"') {
                    traVirgolette = false;
                } else {
                    if (c == u'\n')
                        ++righeLette;
                    valore += c;
                }
            } else if (c == u'"') {
                traVirgolette = true;
            } else if (c == separatore) {
                valori << valore;
                valore.clear();
            } else if (c == u'\n') {
                ++righeLette;
                break;
            } else if (c != u'\r') {
                valore += c;
            }
        }
        valori << valore;
        return !traVirgolette;
    }

private:
    QStringView testo;
    QChar separatore;
    qsizetype posizione = 0;
    int righeLette = 0;
    int numeroRiga = 0;
};

// Una riga intera tra virgolette si legge come un solo valore che contiene la riga vera.
QStringList valoriVeri(QStringList valori, QChar separatore)
{
    if (valori.size() == 1 && valori[0].contains(separatore)) {
        LettoreCsv interno(valori[0], separatore);
        interno.prossima(valori);
    }
    return valori;
}

// Un carattere di controllo (una tabulazione, un a capo, NUL...) non è mai dentro un nome o un
// codice dell'archivio: è un file rovinato, e nel file validita dividerebbe la riga.
bool conControllo(QStringView valore)
{
    return std::any_of(valore.begin(), valore.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool rigaVuota(const QStringList& valori)
{
    return valori.size() == 1 && valori[0].trimmed().isEmpty();
}

} // namespace

QString leggiArchivioAnpr(QByteArrayView byte, QList<PeriodoAnpr>& periodi)
{
    periodi.clear();
    if (byte.startsWith("\xEF\xBB\xBF"))
        byte = byte.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    // Un file salvato in Windows-1252 (come fa Excel) darebbe nomi con "?" al posto delle
    // lettere accentate: si dice la prima riga che non è UTF-8.
    if (utf8.hasError()) {
        const qsizetype dove = testo.indexOf(QChar::ReplacementCharacter);
        return QStringLiteral("riga %1: il testo non è in UTF-8 (forse il file è stato salvato "
                              "in Windows-1252, come fa Excel)")
            .arg(QStringView(testo).left(std::max<qsizetype>(dove, 0)).count(u'\n') + 1);
    }
    const QStringView intestazione = QStringView(testo).left(testo.indexOf(u'\n'));
    const QChar separatore = intestazione.count(u';') > intestazione.count(u',') ? u';' : u',';

    LettoreCsv lettore(testo, separatore);
    QStringList valori;
    if (!lettore.prossima(valori))
        return QStringLiteral("riga 1: virgolette non chiuse");
    const QStringList colonne = valoriVeri(valori, separatore);
    QHash<QString, qsizetype> posto;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        posto.insert(colonne[i].trimmed().toUpper(), i);
    const auto colonna = [&](const char* nome) { return posto.value(QLatin1String(nome), -1); };
    const qsizetype dal = colonna("DATAISTITUZIONE");
    const qsizetype al = colonna("DATACESSAZIONE");
    const qsizetype istat = colonna("CODISTAT");
    const qsizetype catastale = colonna("CODCATASTALE");
    const qsizetype nome = colonna("DENOMINAZIONE_IT");
    const qsizetype sigla = colonna("SIGLAPROVINCIA");
    const qsizetype stato = colonna("STATO");
    const qsizetype aggiornato = colonna("DATAULTIMOAGG");
    for (const qsizetype c : {dal, al, istat, catastale, nome, sigla, stato}) {
        if (c < 0)
            return QStringLiteral("riga 1: mancano le colonne DATAISTITUZIONE, DATACESSAZIONE, "
                                  "CODISTAT, CODCATASTALE, DENOMINAZIONE_IT, SIGLAPROVINCIA o "
                                  "STATO");
    }

    while (!lettore.finito()) {
        if (!lettore.prossima(valori))
            return QStringLiteral("riga %1: virgolette non chiuse").arg(lettore.riga());
        if (rigaVuota(valori))
            continue;
        valori = valoriVeri(valori, separatore);
        if (valori.size() != colonne.size())
            return QStringLiteral("riga %1: %2 valori invece di %3")
                .arg(lettore.riga())
                .arg(valori.size())
                .arg(colonne.size());
        PeriodoAnpr periodo;
        periodo.codiceCatastale = valori[catastale].trimmed();
        if (periodo.codiceCatastale == u"ND")
            continue;
        periodo.dal = QDate::fromString(valori[dal].trimmed(), Qt::ISODate);
        periodo.al = QDate::fromString(valori[al].trimmed(), Qt::ISODate);
        if (!periodo.dal.isValid() || !periodo.al.isValid() || periodo.al < periodo.dal)
            return QStringLiteral("riga %1: date non valide").arg(lettore.riga());
        for (const auto& [colonna, nomeColonna] :
             {std::pair{istat, "CODISTAT"}, std::pair{catastale, "CODCATASTALE"},
              std::pair{nome, "DENOMINAZIONE_IT"}, std::pair{sigla, "SIGLAPROVINCIA"}}) {
            if (conControllo(QStringView(valori[colonna]).trimmed()))
                return QStringLiteral("riga %1: un carattere di controllo (tabulazione, a capo o "
                                      "altro) in %2")
                    .arg(lettore.riga())
                    .arg(QLatin1String(nomeColonna));
        }
        periodo.codiceIstat = valori[istat].trimmed();
        periodo.nome = valori[nome].trimmed();
        periodo.sigla = valori[sigla].trimmed();
        periodo.inVigore = valori[stato].trimmed() == u"A";
        if (aggiornato >= 0)
            periodo.aggiornato = QDate::fromString(valori[aggiornato].trimmed(), Qt::ISODate);
        periodi << periodo;
    }
    return {};
}
