#include "operazioni/importazione.h"

#include "archivio/codifica.h"
#include "archivio/registro.h"
#include "archivio/tabcomuni.h"

#include <QSet>

namespace {

const QDate cessatiDal(1940, 1, 1);

// Una pagina di errore salvata al posto del file: comincia con un segno di HTML.
bool paginaHtml(QByteArrayView byte)
{
    const QByteArray inizio = byte.first(std::min<qsizetype>(byte.size(), 512)).toByteArray();
    // Trimming keeps leading blanks from hiding the "<", and lower case lets one pattern match
    // "<HTML" and "<!DOCTYPE" too.
    const QByteArray pulito = inizio.trimmed().toLower();
    return pulito.startsWith('<') || pulito.contains("<html") || pulito.contains("<!doctype");
}

// Un file binario, o un testo in UTF-16 (con un byte a zero accanto a ogni lettera dell'ASCII):
// il segno dell'UTF-16 in testa o un byte a zero nella prima riga, che nell'archivio è
// l'intestazione.
bool nonTesto(QByteArrayView byte)
{
    const QByteArrayView inizio = byte.first(std::min<qsizetype>(byte.size(), 512));
    const qsizetype finePrima = inizio.indexOf('\n');
    return inizio.startsWith("\xFF\xFE") || inizio.startsWith("\xFE\xFF") ||
           inizio.first(finePrima < 0 ? inizio.size() : finePrima).contains('\0');
}

// L'ultima riga tagliata a metà: il file non finisce con un a capo e l'ultima riga ha meno
// valori dell'intestazione (la lettura lo dice già) o un valore tra virgolette mai chiuso.
bool finisceTagliato(QByteArrayView byte)
{
    // Tests only the missing line end. A complete file may lack it too, so this is asked only
    // after leggiArchivioAnpr has failed, to choose the message.
    return !byte.isEmpty() && !byte.endsWith('\n');
}

// I dati che il file non ha, dal record dell'archivio con lo stesso codice.
Supplemento conDatiDellArchivio(Supplemento supplemento, const TabComuni& tab)
{
    for (int i = 1; i <= tab.numComuni(); ++i) {
        const QString codice = tab.valore(i, Campo::codiceCatastale);
        // A code absent from the supplement gets a new entry here. The parameter is a copy, so the
        // caller's supplement stays as it was.
        Supplemento::Comune& dati = supplemento.comuni[codice];
        const auto riempi = [&](QString& campo, Campo da) {
            // Only gaps are filled: the supplement wins over the archive, and the first non-empty
            // value wins among records sharing a code.
            if (campo.isEmpty())
                campo = tab.valore(i, da);
        };
        riempi(dati.cap, Campo::cap);
        riempi(dati.abitanti, Campo::abitanti);
        riempi(dati.prefisso, Campo::prefisso);
    }
    return supplemento;
}

} // namespace

QString lettereVicine(const QString& testo)
{
    if (codifica::comeLatin1(testo) || codifica::soloSeRappresentabile(testo))
        return testo;
    QString vicino;
    for (const QChar c : testo) {
        if (codifica::soloSeRappresentabile(QString(c))) {
            vicino += c;
            continue;
        }
        QString base = QString(c).normalized(QString::NormalizationForm_D);
        base.removeIf([](QChar b) { return b.category() == QChar::Mark_NonSpacing; });
        vicino +=
            codifica::soloSeRappresentabile(base) && !base.isEmpty() ? base : QStringLiteral("?");
    }
    return vicino;
}

Importazione preparaImportazione(QByteArrayView file, const TabComuni& tabComuni,
                                 const Supplemento& supplemento, const QList<RecComune>& forniti,
                                 const DatiInUso& inUso, const QDate& oggi)
{
    Importazione importazione;
    if (inUso.giorno <= oggi)
        importazione.giornoInUso = inUso.giorno;
    const auto rifiuta = [&](const QString& motivo) {
        importazione.rifiuto = motivo;
        return importazione;
    };
    if (file.size() > massimoFileAnpr)
        return rifiuta(QStringLiteral("Il file è troppo grande per essere l'archivio dei comuni "
                                      "dell'ANPR (più di 20 MB)."));
    if (paginaHtml(file))
        return rifiuta(QStringLiteral("Il file è una pagina web, non l'archivio dei comuni "
                                      "dell'ANPR: forse lo scaricamento non è riuscito."));

    if (nonTesto(file))
        return rifiuta(QStringLiteral("Il file non è l'archivio dei comuni dell'ANPR: è un file "
                                      "binario o un testo in UTF-16, mentre l'archivio è un testo "
                                      "CSV in UTF-8."));

    const ValoreOErrore<QList<PeriodoAnpr>> letti = leggiArchivioAnpr(file);
    if (!letti)
        return rifiuta(
            // Senza un'intestazione che si legge il file non è tagliato: è un altro file.
            finisceTagliato(file) && !letti.errore().startsWith(u"riga 1:")
                ? QStringLiteral("Il file finisce a metà di una riga: lo scaricamento "
                                 "si è interrotto (%1).")
                      .arg(letti.errore())
                : QStringLiteral("Il file non è l'archivio dei comuni dell'ANPR: %1.")
                      .arg(letti.errore()));
    const QList<PeriodoAnpr>& periodi = letti.valore();
    QSet<QString> inVigore;
    for (const PeriodoAnpr& p : std::as_const(periodi)) {
        if (p.inVigore)
            inVigore.insert(p.codiceCatastale);
        // Un giorno che non è ancora venuto è un errore di battitura: preso per il giorno dei
        // dati, farebbe sembrare più vecchio ogni file vero che viene dopo.
        if (p.aggiornato > oggi)
            return rifiuta(QStringLiteral("Il file non si può usare: il codice %1 (%2) dice di "
                                          "essere aggiornato il %3, un giorno che non è ancora "
                                          "venuto.")
                               .arg(p.codiceCatastale, p.nome,
                                    p.aggiornato.toString(QStringLiteral("dd/MM/yyyy"))));
        if (p.aggiornato > importazione.dataFile)
            importazione.dataFile = p.aggiornato;
    }
    if (inVigore.size() < minimoInVigore)
        return rifiuta(QStringLiteral("Il file ha solo %1 comuni in vigore, meno dei %2 "
                                      "dell'archivio intero: forse è tagliato o è un altro file.")
                           .arg(inVigore.size())
                           .arg(minimoInVigore));

    const Supplemento conIDati = conDatiDellArchivio(supplemento, tabComuni);
    // Le righe per codice servono sia ai luoghi sia al registro: si raccolgono una volta.
    const ValoreOErrore<RighePerCodice> codici = righePerCodice(periodi, conIDati);
    if (!codici)
        return rifiuta(QStringLiteral("Il file non si può usare: %1.").arg(codici.errore()));
    ValoreOErrore<TabellaUfficiale> luoghi = componiLuoghi(codici.valore(), conIDati, cessatiDal);
    if (!luoghi)
        return rifiuta(QStringLiteral("Il file non si può usare: %1.").arg(luoghi.errore()));
    importazione.luoghi = std::move(luoghi).valore();
    importazione.registro = componiRegistro(codici.valore());

    QList<RecComune> record;
    QSet<QString> visti;
    for (LuogoUfficiale& luogo : importazione.luoghi.luoghi) {
        for (QString& testo : luogo.testi) {
            if (codifica::comeLatin1(testo))
                continue; // quasi sempre: Windows-1252 lo tiene com'è
            QString vicino = lettereVicine(testo);
            if (vicino == testo)
                continue;
            if (!visti.contains(testo)) {
                importazione.traslitterati << testo + QStringLiteral(" → ") + vicino;
                visti.insert(testo);
            }
            testo = std::move(vicino);
        }
        RecComune r = RecComune::daTesti(luogo.testi);
        const LuogoNoto noto = importazione.piuVecchio() && inUso.luoghi
                                   ? inUso.luoghi->value(luogo.codice())
                                   : LuogoNoto{};
        if (!noto.comune.isEmpty() && noto.comune != senzaSpazi(r[Campo::comune]).toString()) {
            importazione.superati << QStringLiteral("%1 (%2), per i dati in uso %3")
                                         .arg(senzaSpazi(r[Campo::comune]).toString(),
                                              luogo.codice(), noto.comune);
            continue;
        }
        record << std::move(r);
    }
    importazione.aggiornamento = preparaAggiornamento(tabComuni, record, forniti);
    return importazione;
}
