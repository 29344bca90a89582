// I tempi delle operazioni che l'utente aspetta, ciascuno accanto al suo pavimento: quanto costa
// il minimo indispensabile (una finestra vuota a video, la lettura di lista in un colpo solo).

#include "aspetto.h"
#include "caricamento.h"
#include "componi.h"
#include "filearchivio.h"
#include "frmmdi.h"
#include "impost.h"
#include "messaggi.h"
#include "modifiche.h"
#include "ricalcolo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int pieno = TabComuni::capacita;

// Un record di lista scritto a mano, senza passare da RecComune: nomi e sigle diversi per ogni
// riga e non già in ordine, come nell'archivio vero.
QByteArray recordDiProva(int i)
{
    static const int larghezze[RecComune::numCampi] = {6, 30, 2, 15, 14, 4, 5, 4, 7};
    const int provincia = i % 107;
    QByteArray sigla;
    sigla.append(char('A' + provincia / 26)).append(char('A' + provincia % 26));
    const QByteArray campi[RecComune::numCampi] = {
        QByteArray::number(100000 + i),
        "COMUNE N\xC8 " + QByteArray::number((i * 7919) % 100003) + " " + QByteArray::number(i),
        sigla,
        "PROVINCIA " + sigla,
        "REGIONE " + QByteArray::number(provincia % 20),
        QByteArray::number(10 + provincia),
        QByteArray::number(10000 + i),
        char('A' + (i / 1000) % 26) + QByteArray::number(i % 1000).rightJustified(3, '0'),
        QByteArray::number(i * 13 % 100000)};
    QByteArray byte;
    for (int c = 0; c < RecComune::numCampi; ++c)
        byte += campi[c].leftJustified(larghezze[c], ' ', true);
    return byte;
}

QByteArray listaDiProva(int numero)
{
    QByteArray byte;
    byte.reserve(qsizetype(numero) * RecComune::lunghezza);
    for (int i = 0; i < numero; ++i)
        byte += recordDiProva(i);
    return byte;
}

QByteArray impostDiProva(int numero)
{
    QByteArray byte;
    byte.append(char(impost::tipoIntero)).append('\0');
    return byte.append(char(numero & 0xFF)).append(char(numero >> 8));
}

bool scrivi(const QString& percorso, const QByteArray& byte)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(byte) == byte.size();
}

// Una cartella temporanea con lista e impost di numero record.
class CartellaDiProva
{
public:
    explicit CartellaDiProva(int numero) : lista(listaDiProva(numero)), numero(numero)
    {
        ripristina();
    }

    bool ripristina() const
    {
        return cartella.isValid() && scrivi(file(nomiFile::lista), lista) &&
               scrivi(file(nomiFile::impost), impostDiProva(numero));
    }
    QString percorso() const { return cartella.path(); }
    QString file(const QString& nome) const { return cartella.filePath(nome); }

private:
    QTemporaryDir cartella;
    QByteArray lista;
    int numero;
};

// Un errore qualunque ferma la misura: nessuna finestra deve comparire.
class MessaggiMuti : public Messaggi
{
public:
    void avviso(const QString&, const QString&) override {}
    bool conferma(const QString&, const QString&) override { return true; }
    bool erroreAvvio(const QString&, const QString&) override { return false; }
};

bool carica(Archivio& archivio)
{
    return caricaArchivio(archivio, [](const Esito&) { return false; });
}

// La distruzione delle finestre non fa parte dell'avvio.
template <typename Finestra> void chiudiFuoriTempo(benchmark::State& stato, Finestra& finestra)
{
    stato.PauseTiming();
    finestra.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stato.ResumeTiming();
}

void avvio(benchmark::State& stato, int numero)
{
    const CartellaDiProva cartella(numero);
    const QString prima = QDir::currentPath();
    if (!QDir::setCurrent(cartella.percorso())) {
        stato.SkipWithError("cartella di lavoro non disponibile");
        return;
    }
    MessaggiMuti messaggi;
    for (auto _ : stato) {
        auto frmMDI = std::make_unique<FrmMDI>(messaggi);
        if (!frmMDI->avvia()) {
            stato.SkipWithError("avvio fallito");
            break;
        }
        frmMDI->show();
        QCoreApplication::processEvents();
        const auto* elenco = frmMDI->findChild<QListView*>(QStringLiteral("List1"));
        if (!elenco || elenco->model()->rowCount() != numero) {
            stato.SkipWithError("l'elenco dei comuni non è pieno");
            break;
        }
        chiudiFuoriTempo(stato, frmMDI);
    }
    QDir::setCurrent(prima);
}

void pavimentoFinestra(benchmark::State& stato)
{
    for (auto _ : stato) {
        auto finestra = std::make_unique<QMainWindow>();
        finestra->setGeometry(aspetto::rettangolo(105, 705, 15165, 10740));
        finestra->show();
        QCoreApplication::processEvents();
        chiudiFuoriTempo(stato, finestra);
    }
}

void pavimentoLettura(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    for (auto _ : stato) {
        QFile file(cartella.file(nomiFile::lista));
        if (!file.open(QIODevice::ReadOnly)) {
            stato.SkipWithError("lista non si apre");
            break;
        }
        const QByteArray byte = file.readAll();
        benchmark::DoNotOptimize(byte.constData());
        if (byte.size() != qsizetype(pieno) * RecComune::lunghezza) {
            stato.SkipWithError("lista letta a metà");
            break;
        }
    }
}

void caricamento(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    for (auto _ : stato) {
        Archivio archivio{cartella.percorso(), {}};
        if (!carica(archivio) || archivio.numComuni() != pieno) {
            stato.SkipWithError("caricamento fallito");
            break;
        }
        benchmark::DoNotOptimize(archivio.tabComuni);
    }
}

void decisione(benchmark::State& stato)
{
    TabComuni tabella;
    tabella.reimposta(pieno);
    for (int i = 1; i <= pieno; ++i)
        tabella.riempiRiga(i, RecComune::daByte(recordDiProva(i - 1)));
    // Il caso peggiore: il comune scelto è l'ultima riga, e nessun'altra ha lo stesso nome.
    const RecComune& ultima = tabella.riga(pieno);
    const DatiPersona dati{QStringLiteral("ROSSI"),
                           QStringLiteral("MARIO"),
                           QStringLiteral("M"),
                           QStringLiteral("15"),
                           QStringLiteral("6"),
                           QStringLiteral("80"),
                           ultima[Campo::sigla].toString(),
                           ultima[Campo::comune].toString()};
    const QString atteso = componiCodice(dati.cognome, dati.nome, dati.sesso, 15, 6, dati.anno,
                                         ultima[Campo::codiceCatastale]);
    for (auto _ : stato) {
        const Ricalcolo ricalcolo = calcolaCodice(dati, tabella);
        if (ricalcolo.testo != atteso) {
            stato.SkipWithError("codice diverso da quello atteso");
            break;
        }
        benchmark::DoNotOptimize(ricalcolo);
    }
}

void composizione(benchmark::State& stato)
{
    for (auto _ : stato) {
        const QString codice = componiCodice(u"ROSSI", u"MARIO", u"M", 15, 6, u"80", u"H501");
        benchmark::DoNotOptimize(codice.constData());
    }
}

void inserimento(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno - 1);
    Archivio archivio{cartella.percorso(), {}};
    if (!carica(archivio)) {
        stato.SkipWithError("caricamento fallito");
        return;
    }
    const TabComuni tabella = archivio.tabComuni;
    const RecComune nuovo = RecComune::daByte(recordDiProva(pieno));
    for (auto _ : stato) {
        const Esito esito = aggiungiRecord(archivio, nuovo);
        stato.PauseTiming();
        const bool riuscito = esito && archivio.numComuni() == pieno;
        const bool ripristinato = cartella.ripristina();
        archivio.tabComuni = tabella;
        stato.ResumeTiming();
        if (!riuscito || !ripristinato) {
            stato.SkipWithError("inserimento fallito");
            break;
        }
    }
}

void eliminazione(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    Archivio archivio{cartella.percorso(), {}};
    if (!carica(archivio)) {
        stato.SkipWithError("caricamento fallito");
        return;
    }
    const TabComuni tabella = archivio.tabComuni;
    for (auto _ : stato) {
        const Esito esito = eliminaRecord(archivio, 1);
        stato.PauseTiming();
        const bool riuscito = esito && archivio.numComuni() == pieno - 1;
        const bool ripristinato = cartella.ripristina();
        archivio.tabComuni = tabella;
        stato.ResumeTiming();
        if (!riuscito || !ripristinato) {
            stato.SkipWithError("eliminazione fallita");
            break;
        }
    }
}

// Il nome di ogni misura e quello del suo pavimento.
struct Misura
{
    const char* nome;
    const char* pavimento;
};
const Misura misure[] = {
    {"avvio/archivio_vuoto", "pavimento/QMainWindow_a_video"},
    {"avvio/9000_comuni", "pavimento/QMainWindow_a_video"},
    {"caricaArchivio/9000", "pavimento/readAll_lista_9000"},
    {"calcolaCodice/ultima_di_9000", "pavimento/readAll_lista_9000"},
    {"componiCodice", "pavimento/readAll_lista_9000"},
    {"aggiungiRecord/su_8999", "pavimento/readAll_lista_9000"},
    {"eliminaRecord/primo_di_9000", "pavimento/readAll_lista_9000"},
};

// La tabella di sempre e, alla fine, il riepilogo dei rapporti con i pavimenti.
class Riepilogo : public benchmark::ConsoleReporter
{
public:
    // Senza colori: l'uscita finisce spesso in un file.
    Riepilogo() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& corse) override
    {
        ConsoleReporter::ReportRuns(corse);
        for (const Run& corsa : corse) {
            // Con le ripetizioni vale la mediana; altrimenti l'unica corsa.
            const bool valida = corsa.run_type == Run::RT_Iteration
                                    ? corsa.repetitions <= 1
                                    : corsa.aggregate_name == "median";
            if (!valida || corsa.error_occurred)
                continue;
            secondi[corsa.run_name.function_name] =
                corsa.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(corsa.time_unit);
        }
    }

    void Finalize() override
    {
        std::FILE* uscita = stdout;
        std::fprintf(uscita, "\n%-30s %12s   %-30s %12s %10s\n", "misura", "tempo", "pavimento",
                     "tempo", "rapporto");
        for (const Misura& misura : misure) {
            const auto tempo = secondi.find(misura.nome);
            const auto base = secondi.find(misura.pavimento);
            if (tempo == secondi.end())
                continue;
            if (base == secondi.end() || base->second <= 0) {
                std::fprintf(uscita, "%-30s %12s\n", misura.nome, leggibile(tempo->second).c_str());
                continue;
            }
            const double rapporto = tempo->second / base->second;
            std::fprintf(uscita, "%-30s %12s   %-30s %12s %9.*fx\n", misura.nome,
                         leggibile(tempo->second).c_str(), misura.pavimento,
                         leggibile(base->second).c_str(), rapporto < 10 ? 2 : 0, rapporto);
        }
        std::fflush(uscita);
    }

private:
    static std::string leggibile(double s)
    {
        char testo[32];
        if (s >= 1e-3)
            std::snprintf(testo, sizeof testo, "%.2f ms", s * 1e3);
        else if (s >= 1e-6)
            std::snprintf(testo, sizeof testo, "%.2f us", s * 1e6);
        else
            std::snprintf(testo, sizeof testo, "%.1f ns", s * 1e9);
        return testo;
    }

    std::map<std::string, double> secondi;
};

// Il plugin offscreen se ne lamenta a ogni finestra: righe che coprirebbero le misure.
void filtraMessaggi(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo)
{
    if (testo.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, contesto, testo)));
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(filtraMessaggi);
    QApplication applicazione(argc, argv);

    // Tempo reale: nelle modifiche conta anche l'attesa del disco.
    const auto registra = [](const char* nome, auto funzione, benchmark::TimeUnit unita) {
        benchmark::RegisterBenchmark(nome, funzione)->Unit(unita)->UseRealTime();
    };
    registra(
        "avvio/archivio_vuoto", [](benchmark::State& s) { avvio(s, 0); }, benchmark::kMillisecond);
    registra(
        "avvio/9000_comuni", [](benchmark::State& s) { avvio(s, pieno); }, benchmark::kMillisecond);
    registra("pavimento/QMainWindow_a_video", pavimentoFinestra, benchmark::kMillisecond);
    registra("caricaArchivio/9000", caricamento, benchmark::kMicrosecond);
    registra("calcolaCodice/ultima_di_9000", decisione, benchmark::kMicrosecond);
    registra("componiCodice", composizione, benchmark::kNanosecond);
    registra("aggiungiRecord/su_8999", inserimento, benchmark::kMicrosecond);
    registra("eliminaRecord/primo_di_9000", eliminazione, benchmark::kMicrosecond);
    registra("pavimento/readAll_lista_9000", pavimentoLettura, benchmark::kMicrosecond);

    Riepilogo riepilogo;
    benchmark::RunSpecifiedBenchmarks(&riepilogo);
    benchmark::Shutdown();
    return 0;
}
