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

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr qsizetype campione = 1024 * 1024; // i byte che dicono formato e natura del file
constexpr qint64 passoAvanzamento = 256 * 1024;
// Un lotto si calcola in parallelo: al più tante righe, e tanti byte, così la memoria non
// cresce con l'elenco.
constexpr size_t righePerLotto = 8192;
constexpr qsizetype byteMassimiLotto = 1024 * 1024;
// Le righe di un lotto si calcolano a pezzi, che ogni thread prende appena ha finito il suo:
// nessuno aspetta un altro rallentato dal sistema.
constexpr size_t righePerPezzo = 512;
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

// I thread di calcolo, fatti una volta per elenco: a ogni lotto ciascuno fa la sua parte, il
// primo su questo thread, e il lotto finisce quando tutti hanno finito.
class Squadra
{
public:
    explicit Squadra(size_t membri)
    {
        for (size_t k = 1; k < membri; ++k)
            threads.emplace_back([this, k] { lavora(k); });
    }
    ~Squadra()
    {
        {
            const std::lock_guard blocco(mutex);
            basta = true;
        }
        inizio.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }
    Squadra(const Squadra&) = delete;
    Squadra& operator=(const Squadra&) = delete;

    size_t membri() const { return threads.size() + 1; }

    // parte(k) per ogni membro k, e ritorna quando tutte sono finite.
    void esegui(const std::function<void(size_t)>& parte)
    {
        {
            const std::lock_guard blocco(mutex);
            corrente = &parte;
            finiti = 0;
            ++turno;
        }
        inizio.notify_all();
        parte(0);
        std::unique_lock blocco(mutex);
        fine.wait(blocco, [this] { return finiti == threads.size(); });
    }

private:
    void lavora(size_t k)
    {
        size_t visto = 0;
        for (;;) {
            std::unique_lock blocco(mutex);
            inizio.wait(blocco, [&] { return basta || turno != visto; });
            if (basta)
                return;
            visto = turno;
            const std::function<void(size_t)>& parte = *corrente;
            blocco.unlock();
            parte(k);
            blocco.lock();
            if (++finiti == threads.size())
                fine.notify_one();
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable inizio;
    std::condition_variable fine;
    const std::function<void(size_t)>* corrente = nullptr;
    size_t turno = 0;
    size_t finiti = 0;
    bool basta = false;
};

const LuoghiNoti nessunLuogo;

RiepilogoElenco nonScritto(RiepilogoElenco& riepilogo, const QString& uscita,
                           FileRisultato& risultato)
{
    riepilogo.errore = QStringLiteral("Non è stato possibile scrivere il file %1: %2.")
                           .arg(nomeNativo(uscita), risultato.motivo());
    risultato.annulla();
    return riepilogo;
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

} // namespace

Anteprima leggiAnteprima(const QString& percorso, int quanteRighe)
{
    Anteprima anteprima;
    ElencoAperto elenco;
    apri(elenco, percorso);
    if (!elenco.errore.isEmpty()) {
        anteprima.errore = elenco.errore;
        return anteprima;
    }
    anteprima.formato = elenco.formato;
    anteprima.intestazione = elenco.nomi;
    anteprima.colonne = riconosciColonne(elenco.nomi);
    if (anteprima.colonne.nessuna()) {
        anteprima.errore = senzaColonne(percorso);
        return anteprima;
    }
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

QString percorsoRisultato(const QString& ingresso)
{
    const QFileInfo info(ingresso);
    const QString base = info.suffix().compare(u"csv", Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    // La cartella come l'ha scritta chi chiama, anche nessuna.
    return ingresso.chopped(info.fileName().size()) + base + QStringLiteral("-risultato.csv");
}

bool risultatoEsiste(const QString& uscita)
{
    const QFileInfo info(uscita);
    return info.exists() || info.isSymLink();
}

RiepilogoElenco elaboraElenco(const RichiestaElenco& richiesta, const TabComuni& tabComuni)
{
    RiepilogoElenco riepilogo;
    const QFileInfo ingresso(richiesta.ingresso);
    const QFileInfo uscita(richiesta.uscita);
    if (uscita.absoluteFilePath() == ingresso.absoluteFilePath() ||
        (uscita.exists() && uscita.canonicalFilePath() == ingresso.canonicalFilePath())) {
        riepilogo.errore =
            QStringLiteral("Il risultato non può prendere il posto dell'elenco: scegliere un "
                           "altro file.");
        return riepilogo;
    }

    ElencoAperto elenco;
    apri(elenco, richiesta.ingresso);
    if (!elenco.errore.isEmpty()) {
        riepilogo.errore = elenco.errore;
        return riepilogo;
    }
    const Colonne colonne = richiesta.colonne ? *richiesta.colonne : riconosciColonne(elenco.nomi);
    if (colonne.nessuna()) {
        riepilogo.errore = senzaColonne(richiesta.ingresso);
        return riepilogo;
    }
    if (richiesta.lavoro == Lavoro::verifica && !colonne.ha(Ruolo::codice)) {
        riepilogo.errore = QStringLiteral("Il file %1 non ha una colonna del codice fiscale da "
                                          "verificare.")
                               .arg(ingresso.fileName());
        return riepilogo;
    }

    FileRisultato risultato(richiesta.uscita);
    if (const QString errore = risultato.apri(); !errore.isEmpty()) {
        riepilogo.errore = errore;
        return riepilogo;
    }
    const FormatoCsv& formato = elenco.formato;
    const FormatoCsv::Codifica codificaUscita = formato.codifica == FormatoCsv::Codifica::utf8
                                                    ? FormatoCsv::Codifica::utf8
                                                    : FormatoCsv::Codifica::windows1252;
    const qsizetype larghezza = elenco.intestazione.size();
    {
        QByteArray testa;
        QBuffer memoria(&testa);
        memoria.open(QIODevice::WriteOnly);
        ScrittoreCsv scrittore(memoria, formato);
        scrittore.campi(elenco.intestazione);
        for (const QString& nome : colonneAggiunte)
            scrittore.campo(nome, codificaUscita);
        scrittore.fineRecord();
        if (!scrittore.chiudi() || !risultato.scrivi(testa))
            return nonScritto(riepilogo, richiesta.uscita, risultato);
    }
    FormatoCsv formatoRighe = formato;
    formatoRighe.bom = false; // il segno d'ordine sta solo in testa al file

    const LetturaRiga lettura(colonne, formato.codifica);
    const bool conDati = colonne.datiPersona();
    const qint64 totale = elenco.file.size();
    qint64 prossimoAvviso = 0;
    qint64 numeroRiga = 1;
    // L'indice della tabella si fa qui, prima che i calcolatori lo leggano insieme.
    tabComuni.primaRiga(QString(RecComune::larghezza(Campo::comune), u' '),
                        QString(RecComune::larghezza(Campo::sigla), u' '));
    // I lotti prima dei calcolatori, così vivono più di loro: i blocchi dei calcolatori scrivono
    // nelle parti dei lotti.
    struct Lotto
    {
        std::vector<RigaLetta> righe{righePerLotto};
        size_t usate = 0;
        std::vector<QByteArray> pezzi{pezziPerLotto}; // le righe di ciascun pezzo, scritte
    };
    Lotto calcolato;
    Lotto daCalcolare;
    Lotto daLeggere;
    const auto indici = std::make_shared<IndiciLuoghi>(
        tabComuni, richiesta.luoghiNoti ? *richiesta.luoghiNoti : nessunLuogo);
    Squadra squadra(static_cast<size_t>(numeroCalcolatori()));
    // Uno per ogni membro della squadra, e uno ciascuno per chi scrive e chi legge, che finito il
    // loro lavoro calcolano anche loro.
    std::deque<Calcolatore> calcolatori; // non si spostano: i loro blocchi sono QObject
    for (size_t i = 0; i < squadra.membri() + 2; ++i)
        calcolatori.emplace_back(indici, richiesta.oggi, formatoRighe);
    // Un lotto di righe si legge mentre il precedente si calcola in parallelo e si scrive
    // nell'ordine dell'elenco.
    bool fine = false;
    const auto leggiLotto = [&](std::vector<RigaLetta>& lotto) {
        size_t righe = 0;
        qsizetype byteLotto = 0;
        while (!fine && righe < lotto.size() && byteLotto < byteMassimiLotto) {
            RigaLetta& riga = lotto[righe];
            // I campi li divide chi calcola la riga.
            if (!elenco.lettore->leggi(riga.campi, false)) {
                fine = true;
                break;
            }
            riga.numero = ++numeroRiga;
            riga.aperte = elenco.lettore->virgoletteAperte();
            byteLotto += riga.campi.byteCampi() + riga.campi.size();
            ++righe;
        }
        return righe;
    };
    const auto calcola = [&](Calcolatore& calcolatore, RigaLetta& riga) {
        riga.campi.dividi();
        riga.vuota = vuoto(riga.campi);
        if (riga.vuota)
            return;
        bool nonUtf8 = false;
        lettura.leggi(riga.campi, calcolatore.dati, nonUtf8);
        riga.esito = richiesta.lavoro == Lavoro::calcola
                         ? calcolaRiga(calcolatore.dati, calcolatore.luoghi)
                         : verificaRiga(calcolatore.dati, conDati, calcolatore.luoghi);
        if (nonUtf8)
            aggiungiNota(riga.esito, QStringLiteral("testo non in UTF-8, letto come Windows-1252"));
        if (riga.aperte)
            aggiungiNota(riga.esito,
                         QStringLiteral("virgolette non chiuse fino alla fine del file"));
        if (riga.campi.size() > larghezza)
            aggiungiNota(riga.esito, QStringLiteral("più campi dell'intestazione"));
        riga.persona = riga.esito.problema ? persona(calcolatore.dati) : QString();
    };
    const auto scrivi = [&](ScrittoreCsv& scrittore, const RigaLetta& riga) {
        scrittore.campi(riga.campi);
        if (riga.vuota) {
            scrittore.fineRecord(); // una riga vuota resta vuota e non si conta
            return;
        }
        for (qsizetype c = riga.campi.size(); c < larghezza; ++c)
            scrittore.campo({});
        scrittore.campo(riga.esito.codice, codificaUscita);
        scrittore.campo(testoGiudizio(riga.esito.giudizio), codificaUscita);
        scrittore.campo(riga.esito.nota, codificaUscita);
        scrittore.fineRecord();
    };
    const auto conta = [&](const RigaLetta& riga) {
        if (riga.vuota)
            return;
        ++riepilogo.righe;
        if (riga.esito.problema) {
            ++riepilogo.conProblema;
            if (riepilogo.problemi.size() < RiepilogoElenco::massimoRighe)
                riepilogo.problemi.append({riga.numero, riga.persona, riga.esito.nota});
        }
    };

    // Il lotto da calcolare, a pezzi presi da chi è libero.
    std::atomic<size_t> prossimoPezzo{0};
    const auto calcolaPezzi = [&](Calcolatore& calcolatore) {
        const size_t quante = daCalcolare.usate;
        for (;;) {
            const size_t pezzo = prossimoPezzo.fetch_add(1, std::memory_order_relaxed);
            const size_t inizio = pezzo * righePerPezzo;
            if (inizio >= quante)
                return;
            calcolatore.scriviIn(daCalcolare.pezzi[pezzo]);
            for (size_t i = inizio; i < std::min(quante, inizio + righePerPezzo); ++i) {
                calcola(calcolatore, daCalcolare.righe[i]);
                scrivi(calcolatore.scrittore, daCalcolare.righe[i]);
            }
            calcolatore.scrittore.chiudi();
        }
    };

    // Tre lotti che girano: mentre la squadra calcola uno e ne mette le righe nella forma del
    // file, un thread scrive quello già calcolato e un altro legge il prossimo.
    bool scritto = true;
    Squadra tappe(3); // il membro 0 calcola con la squadra, l'1 scrive, il 2 legge
    daCalcolare.usate = leggiLotto(daCalcolare.righe);
    while (daCalcolare.usate > 0 || calcolato.usate > 0) {
        if (richiesta.annulla && richiesta.annulla->load(std::memory_order_relaxed)) {
            riepilogo.annullato = true;
            risultato.annulla();
            return riepilogo;
        }
        prossimoPezzo.store(0, std::memory_order_relaxed);
        tappe.esegui([&](size_t k) {
            if (k == 1) {
                for (size_t i = 0; i < calcolato.usate; ++i)
                    conta(calcolato.righe[i]);
                const size_t pezzi = (calcolato.usate + righePerPezzo - 1) / righePerPezzo;
                for (size_t pezzo = 0; pezzo < pezzi; ++pezzo)
                    scritto = scritto && risultato.scrivi(calcolato.pezzi[pezzo]);
                calcolaPezzi(calcolatori[squadra.membri()]);
                return;
            }
            if (k == 2) {
                daLeggere.usate = leggiLotto(daLeggere.righe);
                calcolaPezzi(calcolatori[squadra.membri() + 1]);
                return;
            }
            squadra.esegui([&](size_t m) { calcolaPezzi(calcolatori[m]); });
        });
        if (!scritto)
            return nonScritto(riepilogo, richiesta.uscita, risultato);
        std::swap(calcolato, daCalcolare); // quello appena calcolato va a scrivere
        std::swap(daCalcolare, daLeggere); // quello appena letto va a calcolare
        daLeggere.usate = 0;
        if (richiesta.avanzamento && elenco.lettore->byteLetti() >= prossimoAvviso) {
            richiesta.avanzamento(elenco.lettore->byteLetti(), totale);
            prossimoAvviso = elenco.lettore->byteLetti() + passoAvanzamento;
        }
    }
    if (!elenco.lettore->errore().isEmpty()) {
        riepilogo.errore = QStringLiteral("Non è stato possibile leggere il file %1: %2.")
                               .arg(nomeNativo(richiesta.ingresso), elenco.lettore->errore());
        risultato.annulla();
        return riepilogo;
    }
    if (const QString errore = risultato.conferma(); !errore.isEmpty()) {
        riepilogo.errore = errore;
        return riepilogo;
    }
    if (richiesta.avanzamento)
        richiesta.avanzamento(totale, totale);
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
