#include "operazioni/elenco.h"

#include "archivio/sistema.h"
#include "archivio/tabcomuni.h"
#include "operazioni/filerisultato.h"
#include "operazioni/regolariga.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr qsizetype campione = 1024 * 1024; // i byte che dicono formato e natura del file
constexpr qint64 passoAvanzamento = 256 * 1024;
// Un lotto si calcola in parallelo: al più tante righe, e tanti byte, così la memoria non
// cresce con l'elenco. Lotti più grandi non vanno più in fretta, e i quattro che girano terrebbero
// più memoria: un elenco lungo più di una volta e mezzo uno di mille righe.
constexpr size_t righePerLotto = 2048;
constexpr qsizetype byteMassimiLotto = 256 * 1024;
// Le righe di un lotto si calcolano a pezzi, che ogni thread prende appena ha finito il suo:
// nessuno aspetta un altro rallentato dal sistema. Sedici pezzi per lotto, per otto calcolatori.
constexpr size_t righePerPezzo = 128;
constexpr size_t pezziPerLotto = (righePerLotto + righePerPezzo - 1) / righePerPezzo;

QString nomeNativo(const QString& percorso)
{
    return QDir::toNativeSeparators(percorso);
}

// Un file con byte nulli o molti caratteri di controllo nei primi byte non è un testo.
bool binario(QByteArrayView inizio)
{
    const QByteArrayView esame = inizio.first(std::min<qsizetype>(inizio.size(), 64 * 1024));
    qsizetype controllo = 0;
    for (const char c : esame) {
        const quint8 b = quint8(c);
        if (b == 0)
            return true;
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n')
            ++controllo;
    }
    return controllo * 20 > esame.size();
}

// L'elenco aperto in lettura, con il suo formato e la riga d'intestazione già letta.
struct ElencoAperto
{
    QString errore;
    QFile file;
    FormatoCsv formato;
    std::unique_ptr<LettoreCsv> lettore;
    RecordCsv intestazione;
    QStringList nomi; // l'intestazione decodificata
};

void apri(ElencoAperto& elenco, const QString& percorso)
{
    const QString motivo = sistema::apri(elenco.file, percorso, QIODevice::ReadOnly);
    if (!motivo.isEmpty()) {
        elenco.errore = QStringLiteral("Non è stato possibile aprire il file %1: %2.")
                            .arg(nomeNativo(percorso), motivo);
        return;
    }
    const QByteArray inizio = elenco.file.peek(campione);
    const QString nome = QFileInfo(percorso).fileName();
    if (inizio.isEmpty()) {
        elenco.errore = QStringLiteral("Il file %1 è vuoto: non è un elenco.").arg(nome);
        return;
    }
    if (binario(inizio)) {
        elenco.errore =
            QStringLiteral("Il file %1 non è un elenco CSV: contiene dati che non sono testo.")
                .arg(nome);
        return;
    }
    elenco.formato = riconosciFormato(inizio);
    elenco.lettore = std::make_unique<LettoreCsv>(elenco.file, elenco.formato);
    if (!elenco.lettore->leggi(elenco.intestazione)) {
        elenco.errore = QStringLiteral("Non è stato possibile leggere il file %1: %2.")
                            .arg(nomeNativo(percorso), elenco.lettore->errore());
        return;
    }
    for (qsizetype c = 0; c < elenco.intestazione.size(); ++c)
        elenco.nomi << testoCampo(elenco.intestazione[c], elenco.formato.codifica).trimmed();
}

QString senzaColonne(const QString& percorso)
{
    return QStringLiteral("La prima riga del file %1 non è un'intestazione con colonne note "
                          "(cognome, nome, sesso, data di nascita, comune, provincia, codice "
                          "fiscale): non è un elenco.")
        .arg(QFileInfo(percorso).fileName());
}

bool vuoto(const RecordCsv& campi)
{
    for (qsizetype c = 0; c < campi.size(); ++c) {
        const QByteArrayView byte = campi[c];
        if (!std::all_of(byte.begin(), byte.end(), [](char b) { return b == ' '; }))
            return false;
    }
    return true;
}

// Legge i campi dei ruoli dal record nei dati della riga, riusandone la memoria.
class LetturaRiga
{
public:
    LetturaRiga(const Colonne& colonne, FormatoCsv::Codifica codifica)
        : colonne(colonne), codifica(codifica)
    {
    }

    void leggi(const RecordCsv& campi, DatiRiga& dati, bool& nonUtf8) const
    {
        const auto testo = [&](Ruolo ruolo, QString& destinazione) {
            const int i = colonne[ruolo];
            if (i >= 0 && i < campi.size())
                leggiTestoIn(campi[i], codifica, destinazione, &nonUtf8);
            else
                destinazione.truncate(0); // un testo già vuoto resta com'è, senza memoria
        };
        testo(Ruolo::cognome, dati.cognome);
        testo(Ruolo::nome, dati.nome);
        testo(Ruolo::sesso, dati.sesso);
        testo(Ruolo::data, dati.data);
        testo(Ruolo::giorno, dati.giorno);
        testo(Ruolo::mese, dati.mese);
        testo(Ruolo::anno, dati.anno);
        testo(Ruolo::comune, dati.comune);
        testo(Ruolo::provincia, dati.provincia);
        testo(Ruolo::codice, dati.codice);
    }

private:
    const Colonne& colonne;
    FormatoCsv::Codifica codifica;
};

// Una riga letta, e quello che se ne scrive accanto.
struct RigaLetta
{
    RecordCsv campi;
    qint64 numero = 0;
    bool aperte = false;
    bool vuota = false;
    RisultatoRiga esito;
    QString persona; // per le righe con un problema
};

// Quello che ogni thread di calcolo tiene per sé: i luoghi già cercati, i testi della riga e lo
// scrittore che mette le sue righe, già nella forma del file, nel blocco che gli si dà.
struct Calcolatore
{
    Calcolatore(std::shared_ptr<IndiciLuoghi> indici, QDate oggi, const FormatoCsv& formato)
        : luoghi(std::move(indici), oggi), scrittore(blocco, formato)
    {
    }
    // Le prossime righe vanno in byte.
    void scriviIn(QByteArray& byte)
    {
        blocco.close();
        blocco.setBuffer(&byte);
        blocco.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    LuoghiElenco luoghi;
    DatiRiga dati;
    QBuffer blocco;
    ScrittoreCsv scrittore;
};

// Quanti processori il programma può usare (non quanti ne ha la macchina), al più otto.
int numeroCalcolatori()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

const LuoghiNoti nessunLuogo;

QString nonScritto(const QString& uscita, FileRisultato& risultato)
{
    const QString errore = QStringLiteral("Non è stato possibile scrivere il file %1: %2.")
                               .arg(nomeNativo(uscita), risultato.motivo());
    risultato.annulla();
    return errore;
}

QString persona(const DatiRiga& dati)
{
    const QString nome =
        QStringLiteral("%1 %2").arg(dati.cognome.trimmed(), dati.nome.trimmed()).trimmed();
    return nome.isEmpty() ? dati.codice.trimmed() : nome;
}

void aggiungiNota(RisultatoRiga& esito, const QString& nota)
{
    esito.nota = esito.nota.isEmpty() ? nota : esito.nota + QStringLiteral("; ") + nota;
}

// Un lavoro su un elenco: l'elenco aperto con le sue colonne e il file del risultato, già con la
// riga d'intestazione. apriLavoro lo prepara, eseguiLavoro ne calcola e scrive le righe,
// chiudiLavoro conferma il risultato o, dopo un errore o un annullamento, lo toglie.
struct LavoroInCorso
{
    explicit LavoroInCorso(const QString& uscita) : risultato(uscita) {}

    ElencoAperto elenco;
    Colonne colonne;
    FileRisultato risultato;
    FormatoCsv formatoRighe;               // senza il segno d'ordine, che sta solo in testa
    FormatoCsv::Codifica codificaUscita{}; // dei testi aggiunti
    // Per ciascuna delle colonne aggiunte, la colonna che l'elenco ha già con quel nome, come un
    // risultato del calcolo che si verifica: i valori nuovi vanno lì e nessuna colonna si scrive
    // due volte; -1 per quelle da aggiungere in fondo. Se il codice da verificare sta nella
    // colonna del codice calcolato, resta com'è e gli errori li dice la nota.
    QList<qsizetype> giaPresenti;
    bool riscritte = false; // qualche colonna aggiunta è fra quelle dell'elenco
};

// Controlla la richiesta, apre l'elenco e il risultato e scrive l'intestazione; l'errore, o una
// stringa vuota.
QString apriLavoro(const RichiestaElenco& richiesta, LavoroInCorso& lavoro)
{
    const QFileInfo ingresso(richiesta.ingresso);
    const QFileInfo uscita(richiesta.uscita);
    if (uscita.absoluteFilePath() == ingresso.absoluteFilePath() ||
        (uscita.exists() && uscita.canonicalFilePath() == ingresso.canonicalFilePath()))
        return QStringLiteral("Il risultato non può prendere il posto dell'elenco: scegliere un "
                              "altro file.");
    ElencoAperto& elenco = lavoro.elenco;
    apri(elenco, richiesta.ingresso);
    if (!elenco.errore.isEmpty())
        return elenco.errore;
    lavoro.colonne = richiesta.colonne ? *richiesta.colonne : riconosciColonne(elenco.nomi);
    if (lavoro.colonne.nessuna())
        return senzaColonne(richiesta.ingresso);
    if (richiesta.lavoro == Lavoro::verifica && !lavoro.colonne.ha(Ruolo::codice))
        return QStringLiteral("Il file %1 non ha una colonna del codice fiscale da verificare.")
            .arg(ingresso.fileName());
    if (const QString errore = lavoro.risultato.apri(); !errore.isEmpty())
        return errore;

    const FormatoCsv& formato = elenco.formato;
    lavoro.codificaUscita = formato.codifica == FormatoCsv::Codifica::utf8
                                ? FormatoCsv::Codifica::utf8
                                : FormatoCsv::Codifica::windows1252;
    lavoro.formatoRighe = formato;
    lavoro.formatoRighe.bom = false;
    QByteArray testa;
    QBuffer memoria(&testa);
    memoria.open(QIODevice::WriteOnly);
    ScrittoreCsv scrittore(memoria, formato);
    for (const QString& nome : colonneAggiunte)
        lavoro.giaPresenti << elenco.nomi.indexOf(nome);
    lavoro.riscritte = std::any_of(lavoro.giaPresenti.begin(), lavoro.giaPresenti.end(),
                                   [](qsizetype c) { return c >= 0; });
    scrittore.campi(elenco.intestazione);
    for (qsizetype i = 0; i < colonneAggiunte.size(); ++i) {
        if (lavoro.giaPresenti[i] < 0)
            scrittore.campo(colonneAggiunte[i], lavoro.codificaUscita);
    }
    scrittore.fineRecord();
    if (!scrittore.chiudi() || !lavoro.risultato.scrivi(testa))
        return nonScritto(richiesta.uscita, lavoro.risultato);
    return {};
}

// Un lotto di righe dell'elenco, con le righe di ciascun pezzo già nella forma del file.
struct Lotto
{
    std::vector<RigaLetta> righe{righePerLotto};
    size_t usate = 0;
    qint64 letti = 0; // i byte dell'elenco letti fino alla fine del lotto
    std::vector<QByteArray> pezzi{pezziPerLotto};
    size_t quantiPezzi = 0;
    size_t presi = 0; // i pezzi che qualcuno ha preso da calcolare
    size_t fatti = 0; // quelli già calcolati
};

// Le righe dell'elenco, a lotti che scorrono in un anello: chi legge riempie i lotti liberi in
// anticipo, i calcolatori prendono i pezzi del lotto più vecchio che ne ha ancora, e chi scrive,
// il thread che chiama, scrive ogni lotto appena tutti i suoi pezzi sono calcolati, in ordine, e
// lo rende libero. Chi legge e chi scrive, quando non hanno altro da fare, calcolano anche loro.
// Nessuno aspetta gli altri a ogni lotto: chi è rallentato dal sistema tiene solo il suo pezzo.
// I thread sono quelli di un QThreadPool dell'elenco, avviati una volta per tutto l'elenco.
class Catena
{
public:
    Catena(const RichiestaElenco& richiesta, const TabComuni& tabComuni, LavoroInCorso& lavoro,
           RiepilogoElenco& riepilogo)
        : richiesta(richiesta), lavoro(lavoro), riepilogo(riepilogo),
          lettura(lavoro.colonne, lavoro.elenco.formato.codifica),
          conDati(lavoro.colonne.datiPersona()), larghezza(lavoro.elenco.intestazione.size()),
          membri(numeroCalcolatori())
    {
        // L'indice della tabella si fa qui, prima che i calcolatori lo leggano insieme.
        tabComuni.primaRiga(QString(RecComune::larghezza(Campo::comune), u' '),
                            QString(RecComune::larghezza(Campo::sigla), u' '));
        const auto indici = std::make_shared<IndiciLuoghi>(
            tabComuni, richiesta.luoghiNoti ? *richiesta.luoghiNoti : nessunLuogo);
        // Uno per ogni membro, e uno ciascuno per chi scrive e chi legge.
        for (int i = 0; i < membri + 2; ++i)
            calcolatori.emplace_back(indici, richiesta.oggi, lavoro.formatoRighe);
        squadra.setMaxThreadCount(membri + 1);
    }
    ~Catena()
    {
        ferma();
        squadra.waitForDone();
    }
    Catena(const Catena&) = delete;
    Catena& operator=(const Catena&) = delete;

    // Tutte le righe; se non si arriva alla fine, l'errore o l'annullamento nel riepilogo.
    void esegui()
    {
        const qint64 totale = lavoro.elenco.file.size();
        qint64 prossimoAvviso = 0;
        squadra.start([this] { leggi(); });
        for (int m = 0; m < membri; ++m)
            squadra.start([this, m] { calcolaPezzi(calcolatori[size_t(m)]); });
        Calcolatore& mio = calcolatori[size_t(membri)];
        for (;;) {
            if (richiesta.annulla && richiesta.annulla->load(std::memory_order_relaxed)) {
                riepilogo.annullato = true;
                return;
            }
            Lotto* lotto = prossimoDaScrivere(mio);
            if (!lotto)
                return;
            for (size_t i = 0; i < lotto->usate; ++i)
                conta(lotto->righe[i]);
            for (size_t pezzo = 0; pezzo < lotto->quantiPezzi; ++pezzo) {
                if (!lavoro.risultato.scrivi(lotto->pezzi[pezzo])) {
                    riepilogo.errore = nonScritto(richiesta.uscita, lavoro.risultato);
                    return;
                }
            }
            const qint64 letti = lotto->letti;
            {
                const std::lock_guard blocco(stato);
                ++scritti;
                // Il suo posto torna libero: nessuno vi cerchi più i suoi pezzi.
                daPrendere = std::max(daPrendere, scritti);
            }
            liberi.notify_one();
            if (richiesta.avanzamento && letti >= prossimoAvviso) {
                richiesta.avanzamento(letti, totale);
                prossimoAvviso = letti + passoAvanzamento;
            }
        }
    }

private:
    // Quattro lotti: uno si scrive, e finché un pezzo del più vecchio tarda gli altri tre si
    // leggono e si calcolano.
    static constexpr size_t lottiInGiro = 4;

    // Un pezzo preso da calcolare: il lotto e il numero del pezzo.
    struct Pezzo
    {
        Lotto* lotto = nullptr;
        size_t numero = 0;
    };

    // Il lotto del numero dato, nel suo posto dell'anello.
    Lotto& lottoNumero(size_t numero) { return anello[numero % lottiInGiro]; }

    // Il prossimo pezzo da calcolare, dal lotto più vecchio che ne ha ancora; nessun lotto se non
    // ce ne sono. Con lo stato bloccato: si cerca solo fra i lotti letti e non ancora scritti.
    Pezzo prendiPezzo()
    {
        while (daPrendere < letti) {
            Lotto& lotto = lottoNumero(daPrendere);
            if (lotto.presi < lotto.quantiPezzi)
                return {&lotto, lotto.presi++};
            ++daPrendere;
        }
        return {};
    }

    // Calcola il pezzo preso e lo conta fra quelli fatti; con lo stato bloccato, che lascia
    // durante il calcolo.
    void calcolaPezzo(Calcolatore& calcolatore, const Pezzo& pezzo,
                      std::unique_lock<std::mutex>& blocco)
    {
        blocco.unlock();
        Lotto& lotto = *pezzo.lotto;
        const size_t inizio = pezzo.numero * righePerPezzo;
        calcolatore.scriviIn(lotto.pezzi[pezzo.numero]);
        for (size_t i = inizio; i < std::min(lotto.usate, inizio + righePerPezzo); ++i) {
            calcola(calcolatore, lotto.righe[i]);
            scrivi(calcolatore.scrittore, lotto.righe[i]);
        }
        calcolatore.scrittore.chiudi();
        blocco.lock();
        if (++lotto.fatti == lotto.quantiPezzi)
            calcolati.notify_one(); // lo aspetta chi scrive
    }

    // Il lavoro di un membro: i pezzi, finché ce ne sono o possono arrivarne.
    void calcolaPezzi(Calcolatore& calcolatore)
    {
        std::unique_lock blocco(stato);
        for (;;) {
            if (fermo)
                return;
            if (const Pezzo pezzo = prendiPezzo(); pezzo.lotto)
                calcolaPezzo(calcolatore, pezzo, blocco);
            else if (finito)
                return;
            else
                pezziNuovi.wait(blocco);
        }
    }

    // Il prossimo lotto da scrivere, quando è tutto calcolato, intanto calcolando; nessuno alla
    // fine dell'elenco.
    Lotto* prossimoDaScrivere(Calcolatore& calcolatore)
    {
        std::unique_lock blocco(stato);
        for (;;) {
            if (scritti < letti) {
                Lotto& lotto = lottoNumero(scritti);
                if (lotto.fatti == lotto.quantiPezzi)
                    return &lotto;
            } else if (finito) {
                return nullptr;
            }
            if (const Pezzo pezzo = prendiPezzo(); pezzo.lotto)
                calcolaPezzo(calcolatore, pezzo, blocco);
            else
                calcolati.wait(blocco);
        }
    }

    // Il lavoro di chi legge: riempie i lotti liberi e, se non ce ne sono, calcola.
    void leggi()
    {
        Calcolatore& calcolatore = calcolatori[size_t(membri) + 1];
        std::unique_lock blocco(stato);
        for (;;) {
            if (fermo)
                return;
            if (letti - scritti < lottiInGiro) {
                Lotto& lotto = lottoNumero(letti);
                blocco.unlock();
                const bool fine = !leggiLotto(lotto);
                blocco.lock();
                lotto.quantiPezzi = (lotto.usate + righePerPezzo - 1) / righePerPezzo;
                lotto.presi = 0;
                lotto.fatti = 0;
                if (lotto.usate > 0)
                    ++letti;
                finito = fine;
                pezziNuovi.notify_all();
                calcolati.notify_one();
                if (fine)
                    return;
            } else if (const Pezzo pezzo = prendiPezzo(); pezzo.lotto) {
                calcolaPezzo(calcolatore, pezzo, blocco);
            } else {
                liberi.wait(blocco);
            }
        }
    }

    // Le prossime righe nel lotto; false se l'elenco è finito.
    bool leggiLotto(Lotto& lotto)
    {
        size_t righe = 0;
        qsizetype byteLotto = 0;
        LettoreCsv& lettore = *lavoro.elenco.lettore;
        bool altre = true;
        while (righe < lotto.righe.size() && byteLotto < byteMassimiLotto) {
            RigaLetta& riga = lotto.righe[righe];
            // I campi li divide chi calcola la riga.
            if (!lettore.leggi(riga.campi, false)) {
                altre = false;
                break;
            }
            riga.numero = ++numeroRiga;
            riga.aperte = lettore.virgoletteAperte();
            byteLotto += riga.campi.byteCampi() + riga.campi.size();
            ++righe;
        }
        lotto.usate = righe;
        lotto.letti = lettore.byteLetti();
        return altre;
    }

    // Ferma chi legge e i membri, anche a metà dell'elenco.
    void ferma()
    {
        {
            const std::lock_guard blocco(stato);
            fermo = true;
        }
        pezziNuovi.notify_all();
        liberi.notify_all();
    }

    void calcola(Calcolatore& calcolatore, RigaLetta& riga) const
    {
        riga.campi.dividi();
        riga.vuota = vuoto(riga.campi);
        if (riga.vuota)
            return;
        bool nonUtf8 = false;
        lettura.leggi(riga.campi, calcolatore.dati, nonUtf8);
        if (richiesta.lavoro == Lavoro::calcola)
            calcolaRiga(calcolatore.dati, calcolatore.luoghi, riga.esito);
        else
            riga.esito = verificaRiga(calcolatore.dati, conDati, calcolatore.luoghi);
        if (nonUtf8)
            aggiungiNota(riga.esito, QStringLiteral("testo non in UTF-8, letto come Windows-1252"));
        if (riga.aperte)
            aggiungiNota(riga.esito,
                         QStringLiteral("virgolette non chiuse fino alla fine del file"));
        if (riga.campi.size() > larghezza)
            aggiungiNota(riga.esito, QStringLiteral("più campi dell'intestazione"));
        riga.persona = riga.esito.problema || !riga.esito.nota.isEmpty() ? persona(calcolatore.dati)
                                                                         : QString();
    }

    void scrivi(ScrittoreCsv& scrittore, const RigaLetta& riga) const
    {
        if (riga.vuota) {
            scrittore.campi(riga.campi);
            scrittore.fineRecord(); // una riga vuota resta vuota e non si conta
            return;
        }
        const QStringView nuovi[] = {riga.esito.codice, testoGiudizio(riga.esito.giudizio),
                                     riga.esito.nota};
        if (!lavoro.riscritte) {
            scrittore.campi(riga.campi);
            for (qsizetype c = riga.campi.size(); c < larghezza; ++c)
                scrittore.campo({});
        } else {
            const int codice = lavoro.colonne[Ruolo::codice];
            for (qsizetype c = 0; c < std::max(riga.campi.size(), larghezza); ++c) {
                // Il codice che si verifica resta com'è, anche nella colonna del codice calcolato.
                const qsizetype quale = c == codice ? -1 : lavoro.giaPresenti.indexOf(c);
                if (quale >= 0)
                    scrittore.campo(nuovi[quale], lavoro.codificaUscita);
                else
                    scrittore.campo(c < riga.campi.size() ? riga.campi[c] : QByteArrayView());
            }
        }
        for (qsizetype i = 0; i < lavoro.giaPresenti.size(); ++i) {
            if (lavoro.giaPresenti[i] < 0)
                scrittore.campo(nuovi[i], lavoro.codificaUscita);
        }
        scrittore.fineRecord();
    }

    void conta(const RigaLetta& riga)
    {
        if (riga.vuota)
            return;
        ++riepilogo.righe;
        if (riga.esito.problema) {
            ++riepilogo.conProblema;
            if (riepilogo.problemi.size() < RiepilogoElenco::massimoRighe)
                riepilogo.problemi.append({riga.numero, riga.persona, riga.esito.nota});
        } else if (!riga.esito.nota.isEmpty()) {
            ++riepilogo.conAvviso;
            if (riepilogo.avvisi.size() < RiepilogoElenco::massimoRighe)
                riepilogo.avvisi.append({riga.numero, riga.persona, riga.esito.nota});
        }
    }

    const RichiestaElenco& richiesta;
    LavoroInCorso& lavoro;
    RiepilogoElenco& riepilogo;
    const LetturaRiga lettura;
    const bool conDati;
    const qsizetype larghezza;
    const int membri;
    // I lotti prima dei calcolatori, così vivono più di loro: i blocchi dei calcolatori scrivono
    // nelle parti dei lotti.
    std::array<Lotto, lottiInGiro> anello;
    std::deque<Calcolatore> calcolatori; // non si spostano: i loro blocchi sono QObject
    qint64 numeroRiga = 1;               // di chi legge
    // Lo stato dell'anello: i lotti si contano dall'inizio dell'elenco.
    std::mutex stato;
    size_t letti = 0;      // i lotti letti, pronti da calcolare
    size_t daPrendere = 0; // il più vecchio che può avere pezzi da prendere
    size_t scritti = 0;    // i lotti scritti, il cui posto è di nuovo libero
    bool finito = false;   // chi legge è arrivato alla fine dell'elenco
    bool fermo = false;    // chi scrive ha finito, o si è fermato per un errore o un annullamento
    std::condition_variable pezziNuovi; // per i membri: un lotto letto, o la fine
    std::condition_variable calcolati;  // per chi scrive: un lotto calcolato, o letto
    std::condition_variable liberi;     // per chi legge: un lotto scritto, o la fine
    QThreadPool squadra; // l'ultimo: finisce i suoi compiti prima che il resto se ne vada
};

// Conferma il risultato di un lavoro arrivato alla fine; altrimenti lo toglie.
void chiudiLavoro(const RichiestaElenco& richiesta, LavoroInCorso& lavoro,
                  RiepilogoElenco& riepilogo)
{
    if (!riepilogo.riuscito()) {
        lavoro.risultato.annulla();
        return;
    }
    if (const QString errore = lavoro.elenco.lettore->errore(); !errore.isEmpty()) {
        riepilogo.errore = QStringLiteral("Non è stato possibile leggere il file %1: %2.")
                               .arg(nomeNativo(richiesta.ingresso), errore);
        lavoro.risultato.annulla();
        return;
    }
    if (const QString errore = lavoro.risultato.conferma(); !errore.isEmpty()) {
        riepilogo.errore = errore;
        return;
    }
    if (richiesta.avanzamento) {
        const qint64 totale = lavoro.elenco.file.size();
        richiesta.avanzamento(totale, totale);
    }
}

} // namespace

ValoreOErrore<Anteprima> leggiAnteprima(const QString& percorso, int quanteRighe)
{
    Anteprima anteprima;
    ElencoAperto elenco;
    apri(elenco, percorso);
    if (!elenco.errore.isEmpty())
        return Errore{elenco.errore};
    anteprima.formato = elenco.formato;
    anteprima.intestazione = elenco.nomi;
    anteprima.colonne = riconosciColonne(elenco.nomi);
    if (anteprima.colonne.nessuna())
        return Errore{senzaColonne(percorso)};
    RecordCsv campi;
    while (anteprima.righe.size() < quanteRighe && elenco.lettore->leggi(campi)) {
        if (vuoto(campi))
            continue;
        QStringList riga;
        for (qsizetype c = 0; c < std::min<qsizetype>(campi.size(), massimoColonneAnteprima); ++c)
            riga << testoCampo(campi[c], elenco.formato.codifica);
        anteprima.righe << riga;
    }
    return anteprima;
}

QString percorsoRisultato(const QString& ingresso, Lavoro lavoro)
{
    const QFileInfo info(ingresso);
    const QString base = info.suffix().compare(u"csv", Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    // La cartella come l'ha scritta chi chiama, anche nessuna.
    return ingresso.chopped(info.fileName().size()) + base +
           (lavoro == Lavoro::calcola ? QStringLiteral("-risultato.csv")
                                      : QStringLiteral("-verifica.csv"));
}

bool risultatoEsiste(const QString& uscita)
{
    const QFileInfo info(uscita);
    return info.exists() || info.isSymLink();
}

RiepilogoElenco elaboraElenco(const RichiestaElenco& richiesta, const TabComuni& tabComuni)
{
    RiepilogoElenco riepilogo;
    LavoroInCorso lavoro(richiesta.uscita);
    riepilogo.errore = apriLavoro(richiesta, lavoro);
    if (!riepilogo.errore.isEmpty())
        return riepilogo;
    Catena(richiesta, tabComuni, lavoro, riepilogo).esegui();
    chiudiLavoro(richiesta, lavoro, riepilogo);
    return riepilogo;
}
QString testoRiepilogo(Lavoro lavoro, const RiepilogoElenco& riepilogo)
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    const qint64 buone = riepilogo.righe - riepilogo.conProblema;
    const QString righe = riepilogo.righe == 1
                              ? QStringLiteral("1 riga")
                              : QStringLiteral("%1 righe").arg(italiano.toString(riepilogo.righe));
    QString codici;
    if (lavoro == Lavoro::calcola)
        codici = buone == 1 ? QStringLiteral("1 codice calcolato")
                            : QStringLiteral("%1 codici calcolati").arg(italiano.toString(buone));
    else
        codici = buone == 1 ? QStringLiteral("1 codice corretto")
                            : QStringLiteral("%1 codici corretti").arg(italiano.toString(buone));
    return QStringLiteral("%1: %2, %3 con un problema")
        .arg(righe, codici, italiano.toString(riepilogo.conProblema));
}
