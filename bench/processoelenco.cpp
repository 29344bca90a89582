// Calcola o verifica un elenco come codicefiscale-elenco, con la tabella fornita e la validità
// dei suoi luoghi, o ne fa il pavimento (lo stesso file letto a blocchi, diviso in righe e campi,
// con le virgolette, e riscritto tale e quale in un file nuovo che prende il suo posto alla fine),
// in un processo a sé: tempi lo lancia così anche su due soli processori. Scrive su stdout
// "picco", la memoria residente più alta del processo in byte, "cpu", i secondi di processore di
// tutti i suoi thread nel lavoro, "tempo", i secondi del lavoro, e "righe", quante ne ha fatte.
//
//     processoelenco calcola|verifica|pavimento ELENCO.csv RISULTATO.csv

#include "archivio/tabcomuni.h"
#include "archivio/tabellafornita.h"
#include "memoria.h"
#include "operazioni/elenco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <ctime>
#include <optional>

namespace {

// Le righe dell'elenco, senza l'intestazione; niente se non si è potuto.
std::optional<qint64> pavimento(const QString& ingresso, const QString& risultato)
{
    constexpr qsizetype blocco = 256 * 1024;
    QFile letto(ingresso);
    QSaveFile scritto(risultato);
    if (!letto.open(QIODevice::ReadOnly) || !scritto.open(QIODevice::WriteOnly))
        return std::nullopt;
    QByteArray letti(blocco, Qt::Uninitialized);
    QByteArray scritti;
    scritti.reserve(blocco);
    bool traVirgolette = false;
    qint64 righe = 0;
    qint64 campi = 0;
    qint64 quanti = 0;
    while ((quanti = letto.read(letti.data(), blocco)) > 0) {
        const char* dati = letti.constData();
        qsizetype inizio = 0;
        for (qsizetype i = 0; i < quanti; ++i) {
            const char c = dati[i];
            if (c == '"') {
                traVirgolette = !traVirgolette;
            } else if (!traVirgolette && (c == ';' || c == '\n')) {
                scritti.append(dati + inizio, i + 1 - inizio);
                inizio = i + 1;
                ++campi;
                righe += c == '\n';
            }
        }
        scritti.append(dati + inizio, quanti - inizio);
        if (scritto.write(scritti) != scritti.size())
            return std::nullopt;
        scritti.resize(0);
    }
    if (campi < righe || !scritto.commit())
        return std::nullopt;
    return righe - 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    const QStringList lavori = {QStringLiteral("calcola"), QStringLiteral("verifica"),
                                QStringLiteral("pavimento")};
    if (argomenti.size() != 4 || !lavori.contains(argomenti[1]))
        return 2;
    const TabComuni tabComuni = tabellaFornita::tabComuni();
    RichiestaElenco richiesta;
    richiesta.lavoro = argomenti[1] == u"verifica" ? Lavoro::verifica : Lavoro::calcola;
    richiesta.ingresso = argomenti[2];
    richiesta.uscita = argomenti[3];
    richiesta.luoghiNoti = &tabellaFornita::luoghi();
    // Il processore di tutti i thread: così lo conta std::clock sui sistemi delle misure.
    const std::clock_t processore = std::clock();
    QElapsedTimer tempo;
    tempo.start();
    std::optional<qint64> righe;
    if (argomenti[1] == u"pavimento") {
        righe = pavimento(richiesta.ingresso, richiesta.uscita);
    } else {
        const RiepilogoElenco riepilogo = elaboraElenco(richiesta, tabComuni);
        if (!riepilogo.riuscito())
            std::fprintf(stderr, "%s\n", qPrintable(riepilogo.errore));
        else
            righe = riepilogo.righe;
    }
    const double secondi = double(tempo.nsecsElapsed()) / 1e9;
    const double cpu = double(std::clock() - processore) / CLOCKS_PER_SEC;
    if (!righe)
        return 1;
    std::printf("picco %lld cpu %.6f tempo %.6f righe %lld\n",
                static_cast<long long>(memoria::residenteMassima()), cpu, secondi,
                static_cast<long long>(*righe));
    return 0;
}
