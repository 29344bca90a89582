// I tempi delle operazioni che l'utente aspetta, ciascuno accanto al suo pavimento: quello che la
// stessa operazione non può evitare di fare (leggere il file, scrivere i file, costruire il
// risultato), misurato nella stessa corsa e sugli stessi file.

#include "app/frmmdi.h"
#include "archivio/aggiornamento.h"
#include "archivio/caricamento.h"
#include "archivio/filearchivio.h"
#include "archivio/impost.h"
#include "archivio/modifiche.h"
#include "archivio/sistema.h"
#include "archivio/tabellafornita.h"
#include "codice/componi.h"
#include "codice/ricalcolo.h"
#include "operazioni/elenco.h"
#include "operazioni/importazione.h"
#include "operazioni/messaggi.h"
#include "perposizione.h"

#include "elencorealistico.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QListView>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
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
    const QByteArray& byteLista() const { return lista; }

private:
    QTemporaryDir cartella;
    QByteArray lista;
    int numero;
};

// Tutta lista in una lettura, come fanno i pavimenti; false, con la misura fermata, se non si apre.
bool leggiLista(benchmark::State& stato, const CartellaDiProva& cartella, QByteArray& byte)
{
    QFile file(cartella.file(nomiFile::lista));
    if (!file.open(QIODevice::ReadOnly)) {
        stato.SkipWithError("lista non si apre");
        return false;
    }
    byte = file.readAll();
    return true;
}

// Un errore qualunque ferma la misura: nessuna finestra deve comparire.
class MessaggiMuti : public Messaggi
{
public:
    void avviso(const QString&, const QString&) override {}
    bool conferma(const QString&, const QString&, Predefinito) override { return true; }
    void informa(const QString&) override {}
    bool erroreAvvio(const QString&, const QString&) override { return false; }
};

// L'archivio dai file; se non si carica, la misura si ferma.
bool carica(benchmark::State& stato, Archivio& archivio)
{
    if (caricaArchivio(archivio, [](const Esito&) { return false; }))
        return true;
    stato.SkipWithError("caricamento fallito");
    return false;
}

// L'archivio riletto dai file: la tabella ha i suoi byte, che nessun'altra copia condivide, come
// dopo l'avvio.
bool ricarica(benchmark::State& stato, const CartellaDiProva& cartella, Archivio& archivio)
{
    archivio = Archivio{cartella.percorso(), {}};
    return carica(stato, archivio);
}

// Quello che si fa fuori tempo in mezzo a una misura.
template <typename Azione> void fuoriTempo(benchmark::State& stato, Azione&& azione)
{
    stato.PauseTiming();
    azione();
    stato.ResumeTiming();
}

// Un lancio del programma nella cartella, fino alla prima pittura della finestra principale: il
// tempo in secondi e la memoria residente in byte, o niente se non ci arriva.
std::optional<std::pair<double, qint64>> lancioFinoAllaPittura(const CartellaDiProva& cartella)
{
    QProcess processo;
    processo.setWorkingDirectory(cartella.percorso());
    QElapsedTimer tempo;
    tempo.start();
    processo.start(QStringLiteral(PRIMA_PITTURA), {});
    while (!processo.canReadLine() && processo.waitForReadyRead(10000)) {
    }
    const qint64 nanosecondi = tempo.nsecsElapsed();
    const QList<QByteArray> riga = processo.readLine().trimmed().split(' ');
    processo.waitForFinished();
    if (riga.size() != 2 || riga[0] != "dipinto" || processo.exitCode() != 0) {
        // Le sue righe d'errore si mostrano solo qui: altrimenti coprirebbero le misure.
        std::fprintf(stderr, "%s", processo.readAllStandardError().constData());
        return std::nullopt;
    }
    return std::pair{double(nanosecondi) / 1e9, riga[1].toLongLong()};
}

double mediana(std::vector<double> valori)
{
    std::sort(valori.begin(), valori.end());
    const size_t meta = valori.size() / 2;
    return valori.size() % 2 ? valori[meta] : (valori[meta - 1] + valori[meta]) / 2;
}

// Lancia il programma turni volte nella cartella vuota e altrettante in quella piena, a turno:
// ogni turno comincia da un caso diverso, così nessuno dei due parte sempre per primo e il
// rumore della macchina tocca i due allo stesso modo. lancio(caso, cartella), con il caso 0 per
// la vuota e 1 per la piena, dice se è riuscito; al primo che non riesce si ferma con false.
template <typename Lancio>
bool aTurni(int turni, const CartellaDiProva& vuota, const CartellaDiProva& piena, Lancio&& lancio)
{
    const CartellaDiProva* cartelle[] = {&vuota, &piena};
    for (int turno = 0; turno < turni; ++turno) {
        for (int k = 0; k < 2; ++k) {
            const size_t caso = size_t((turno + k) % 2);
            if (!lancio(caso, *cartelle[caso]))
                return false;
        }
    }
    return true;
}

// Tutto il processo, dal lancio alla prima pittura della finestra principale, con l'archivio
// vuoto e con quello pieno, a turno: il rumore della macchina, che qui sposta un avvio di
// diversi millisecondi da un momento all'altro, tocca i due allo stesso modo. Per ciascuno la
// mediana dei tempi e la memoria residente alla prima pittura, nei contatori "tempo <nome>" e
// "memoria <nome>".
void avvioProcesso(benchmark::State& stato)
{
    constexpr int turni = 40;
    const CartellaDiProva vuota(0);
    const CartellaDiProva piena(pieno);
    struct Caso
    {
        const char* nome;
        std::vector<double> tempi;
        qint64 memoria = -1;
    };
    std::array<Caso, 2> casi{Caso{"avvio_processo/archivio_vuoto", {}},
                             Caso{"avvio_processo/9000_comuni", {}}};
    for (auto _ : stato) {
        const bool riusciti = aTurni(turni, vuota, piena, [&](size_t k, const CartellaDiProva& c) {
            const auto lancio = lancioFinoAllaPittura(c);
            if (lancio) {
                casi[k].tempi.push_back(lancio->first);
                casi[k].memoria = lancio->second;
            }
            return lancio.has_value();
        });
        if (!riusciti) {
            stato.SkipWithError("il programma non è arrivato alla prima pittura");
            return;
        }
    }
    for (const Caso& caso : casi) {
        stato.counters[std::string("tempo ") + caso.nome] = mediana(caso.tempi);
        stato.counters[std::string("memoria ") + caso.nome] = double(caso.memoria);
    }
}

// Un lancio con --esci: il tempo in secondi da quando la finestra principale se ne va, dopo
// «Esci», alla fine del processo; niente se non ci arriva.
std::optional<double> lancioFinoAllUscita(const CartellaDiProva& cartella)
{
    QProcess processo;
    processo.setWorkingDirectory(cartella.percorso());
    processo.start(QStringLiteral(PRIMA_PITTURA), {QStringLiteral("--esci")});
    QElapsedTimer tempo;
    QByteArray ultima;
    while (ultima != "chiusa") {
        if (!processo.canReadLine() && !processo.waitForReadyRead(10000))
            break;
        while (processo.canReadLine() && ultima != "chiusa")
            ultima = processo.readLine().trimmed();
    }
    tempo.start();
    const bool finito = processo.waitForFinished(10000);
    const qint64 nanosecondi = tempo.nsecsElapsed();
    if (ultima != "chiusa" || !finito || processo.exitCode() != 0) {
        std::fprintf(stderr, "%s", processo.readAllStandardError().constData());
        return std::nullopt;
    }
    return double(nanosecondi) / 1e9;
}

// La fine di tutto il processo dopo «Esci», con l'archivio vuoto e con quello pieno, a turno
// come per l'avvio. Un processo che vive più di 100 ms dopo la chiusura della finestra è un
// errore della misura: l'utente lo vedrebbe ancora fra i processi, e un nuovo avvio troverebbe
// l'archivio ancora in uso.
void fineProcesso(benchmark::State& stato)
{
    constexpr int turni = 15;
    constexpr double limite = 0.100;
    const CartellaDiProva vuota(0);
    const CartellaDiProva piena(pieno);
    struct Caso
    {
        const char* nome;
        std::vector<double> tempi;
    };
    std::array<Caso, 2> casi{Caso{"fine_processo/archivio_vuoto", {}},
                             Caso{"fine_processo/9000_comuni", {}}};
    for (auto _ : stato) {
        const bool riusciti = aTurni(turni, vuota, piena, [&](size_t k, const CartellaDiProva& c) {
            const auto uscita = lancioFinoAllUscita(c);
            if (uscita)
                casi[k].tempi.push_back(*uscita);
            return uscita.has_value();
        });
        if (!riusciti) {
            stato.SkipWithError("il programma non si è chiuso con «Esci»");
            return;
        }
    }
    for (const Caso& caso : casi) {
        const double tempo = mediana(caso.tempi);
        stato.counters[std::string("tempo ") + caso.nome] = tempo;
        stato.counters[std::string("massimo ") + caso.nome] =
            *std::max_element(caso.tempi.begin(), caso.tempi.end());
        if (tempo > limite) {
            stato.SkipWithError("il processo vive più di 100 ms dopo la chiusura della finestra");
            return;
        }
    }
}

// La finestra principale creata, caricata e mostrata nel processo della misura.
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
        fuoriTempo(stato, [&] {
            frmMDI.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    QDir::setCurrent(prima);
}

void caricamento(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    for (auto _ : stato) {
        // Si misura solo il caricamento: la tabella nasce vuota e muore fuori tempo.
        std::unique_ptr<Archivio> archivio;
        fuoriTempo(stato, [&] { archivio.reset(new Archivio{cartella.percorso(), {}}); });
        if (!carica(stato, *archivio))
            break;
        if (archivio->numComuni() != pieno) {
            stato.SkipWithError("caricamento incompleto");
            break;
        }
        benchmark::DoNotOptimize(archivio->tabComuni);
        fuoriTempo(stato, [&] { archivio.reset(); });
    }
}

// Il pavimento del caricamento: lista letta in una volta, che la tabella tiene così com'è.
void pavimentoCaricamento(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    for (auto _ : stato) {
        QByteArray byte;
        if (!leggiLista(stato, cartella, byte))
            break;
        benchmark::DoNotOptimize(byte.constData());
        if (byte.size() != qsizetype(pieno) * RecComune::lunghezza) {
            stato.SkipWithError("lista letta a metà");
            break;
        }
    }
}

TabComuni tabellaDiProva(int numero)
{
    TabComuni tabella;
    tabella.caricaDaByte(listaDiProva(numero), static_cast<qint16>(numero));
    return tabella;
}

// I dati di un tasto premuto con il comune dell'ultima riga, che nessun'altra ha.
DatiPersona datiUltimaRiga(const TabComuni& tabella)
{
    const RecComune ultima = tabella.riga(tabella.numComuni());
    return {QStringLiteral("ROSSI"),
            QStringLiteral("MARIO"),
            QStringLiteral("M"),
            QStringLiteral("15"),
            QStringLiteral("6"),
            QStringLiteral("80"),
            ultima[Campo::sigla].toString(),
            ultima[Campo::comune].toString()};
}

// Il ricalcolo della finestra di lavoro, come a ogni tasto, con il comune all'ultima riga di una
// tabella di numero righe, che non ha periodi di validità.
void decisione(benchmark::State& stato, int numero)
{
    const TabComuni tabella = tabellaDiProva(numero);
    const DatiPersona dati = datiUltimaRiga(tabella);
    const QString atteso =
        componiCodice(dati.cognome, dati.nome, dati.sesso, 15, 6, dati.anno,
                      tabella.cella(tabella.numComuni(), Campo::codiceCatastale).toString());
    // I codici della tabella di prova non sono luoghi veri: nessuno ha una validità nota, e il
    // ricalcolo prende la prima riga come per un luogo di cui non si sa niente.
    const Successioni senzaPeriodi{LuoghiNoti()};
    const QDate oggi(2027, 1, 5);
    for (auto _ : stato) {
        const Ricalcolo ricalcolo = calcolaCodice(dati, tabella, senzaPeriodi, oggi);
        if (ricalcolo.testo != atteso) {
            stato.SkipWithError("codice diverso da quello atteso");
            break;
        }
        benchmark::DoNotOptimize(ricalcolo);
    }
}

// Una persona della tabella del tasto: i dati come li ha la finestra di lavoro, con il comune e
// la sigla di una riga della tabella fornita.
struct PersonaDelTasto
{
    const char* nome;
    const char16_t* comune;
    const char16_t* sigla;
    const char16_t* anno;
};

// La prima è quella tipica, con un luogo che c'era: le altre non devono costare molto di più.
// Anche i luoghi i cui periodi la regola del luogo alla nascita deve guardare: i comuni nati da
// una fusione dopo la nascita (CORIGLIANO-ROSSANO, TRE VILLE), quelli con più periodi (RIPOSTO
// nel 1944), un comune cessato, uno stato estero, un nome in più province.
constexpr PersonaDelTasto personeDelTasto[] = {
    {"ROMA_1980", u"ROMA", u"RM", u"80"},
    {"MILANO_2001", u"MILANO", u"MI", u"01"},
    {"CORIGLIANO-ROSSANO_1985", u"CORIGLIANO-ROSSANO", u"CS", u"85"},
    {"RIPOSTO_1944", u"RIPOSTO", u"CT", u"44"},
    {"TRE_VILLE_1950", u"TRE VILLE", u"TN", u"50"},
    {"LU_FINO_AL_2019_1950", u"LU (FINO AL 2019)", u"AL", u"50"},
    {"FRANCIA_1960", u"FRANCIA", u"EE", u"60"},
    {"SAN_TEODORO_1970", u"SAN TEODORO", u"SS", u"70"},
};

// Un tasto premuto nella finestra di lavoro, per ogni persona della tabella: il ricalcolo che la
// finestra fa, con l'archivio e la validità dei luoghi forniti. Le persone si alternano, ogni
// giro ciascuna per qualche millisecondo, e vale la mediana dei suoi giri, nel contatore
// "tempo tasto/<nome>".
void tasto(benchmark::State& stato)
{
    constexpr int giri = 15;
    constexpr qint64 perGiro = 10000000; // nanosecondi
    const TabComuni tabella = tabellaFornita::tabComuni();
    const Successioni& successioni = tabellaFornita::successioni();
    const QDate oggi(2027, 1, 5);
    std::vector<DatiPersona> persone;
    for (const PersonaDelTasto& p : personeDelTasto) {
        const QString comune =
            QString::fromUtf16(p.comune).leftJustified(RecComune::larghezza(Campo::comune));
        const QString sigla = QString::fromUtf16(p.sigla);
        if (!tabella.primaRiga(comune, sigla)) {
            stato.SkipWithError("una persona del tasto ha un comune che non c'è");
            return;
        }
        persone.push_back({QStringLiteral("ROSSI"), QStringLiteral("MARIO"), QStringLiteral("M"),
                           QStringLiteral("15"), QStringLiteral("6"), QString::fromUtf16(p.anno),
                           sigla, comune});
    }
    for (auto _ : stato) {
        std::vector<std::vector<double>> tempi(persone.size());
        for (int giro = 0; giro < giri; ++giro) {
            for (size_t k = 0; k < persone.size(); ++k) {
                const size_t i = (k + size_t(giro)) % persone.size();
                QElapsedTimer tempo;
                tempo.start();
                qint64 volte = 0;
                do {
                    const Ricalcolo ricalcolo =
                        calcolaCodice(persone[i], tabella, successioni, oggi);
                    if (ricalcolo.azione != Ricalcolo::Azione::codice) {
                        stato.SkipWithError("una persona del tasto senza codice");
                        return;
                    }
                    benchmark::DoNotOptimize(ricalcolo);
                    ++volte;
                } while (tempo.nsecsElapsed() < perGiro);
                tempi[i].push_back(double(tempo.nsecsElapsed()) / 1e9 / double(volte));
            }
        }
        for (size_t i = 0; i < persone.size(); ++i)
            stato.counters[std::string("tempo tasto/") + personeDelTasto[i].nome] =
                mediana(tempi[i]);
    }
}

// Il pavimento della ricerca del luogo: un QHash da comune e sigla al codice catastale.
void pavimentoRicercaHash(benchmark::State& stato)
{
    const TabComuni tabella = tabellaDiProva(pieno);
    QHash<std::pair<QString, QString>, QString> luoghi;
    for (int i = tabella.numComuni(); i >= 1; --i)
        luoghi.insert(
            {tabella.cella(i, Campo::comune).toString(), tabella.cella(i, Campo::sigla).toString()},
            tabella.cella(i, Campo::codiceCatastale).toString());
    const DatiPersona dati = datiUltimaRiga(tabella);
    const std::pair<QString, QString> chiave{dati.comune, dati.sigla};
    for (auto _ : stato) {
        const auto trovato = luoghi.constFind(chiave);
        if (trovato == luoghi.cend()) {
            stato.SkipWithError("comune non trovato");
            break;
        }
        benchmark::DoNotOptimize(trovato->constData());
    }
}

// Persone generate a caso, sempre le stesse: cognomi e nomi di una o più parole, con accenti,
// apostrofi e lettere che non sono della A alla Z, sesso, data e luogo qualunque.
struct Persona
{
    QString cognome;
    QString nome;
    QString sesso;
    int giorno;
    int mese;
    QString anno;
    QString luogo;
};

std::vector<Persona> personeGenerate()
{
    constexpr int quante = 300000;
    static const char16_t* const sillabe[] = {
        u"RO",  u"SSI", u"BIAN", u"CHI", u"DE",  u"LU", u"CA", u"MA",  u"RIA", u"GIÙ", u"ZZO",
        u"NÈ",  u"D'",  u"LA",   u"O",   u"A",   u"E",  u"I",  u"U",   u"X",   u"Y",   u"K",
        u"W",   u"JO",  u"FRAN", u"CE",  u"SCO", u"PÀ", u"LÒ", u"SAN", u"TI",  u"NO",  u"mi",
        u"chè", u"ß",   u"Ł",    u"ÉL",  u"ŒU",  u"ŠA", u"—",  u" ",   u"-",   u"’"};
    std::mt19937 caso(20240122);
    const auto parola = [&](unsigned massimo) {
        QString testo;
        for (unsigned n = 1 + caso() % massimo; n > 0; --n)
            testo += QStringView(sillabe[caso() % std::size(sillabe)]);
        return testo;
    };
    std::vector<Persona> persone;
    persone.reserve(quante);
    for (int i = 0; i < quante; ++i) {
        Persona p;
        p.cognome = parola(6);
        p.nome = parola(5);
        p.sesso = caso() % 2 ? QStringLiteral("M") : QStringLiteral("F");
        p.giorno = int(1 + caso() % 31);
        p.mese = int(1 + caso() % 12);
        p.anno = QString::number(caso() % 100).rightJustified(2, u'0');
        p.luogo = QChar(char16_t(u'A' + caso() % 26)) +
                  QString::number(caso() % 1000).rightJustified(3, u'0');
        persone.push_back(std::move(p));
    }
    return persone;
}

const std::vector<Persona>& persone()
{
    static const std::vector<Persona> generate = personeGenerate();
    return generate;
}

QString codiceDi(const Persona& p)
{
    return componiCodice(p.cognome, p.nome, p.sesso, p.giorno, p.mese, p.anno, p.luogo);
}

// Un codice per giro, ogni giro una persona diversa.
void composizione(benchmark::State& stato)
{
    const std::vector<Persona>& tutte = persone();
    size_t i = 0;
    for (auto _ : stato) {
        const QString codice = codiceDi(tutte[i]);
        benchmark::DoNotOptimize(codice.constData());
        i = i + 1 == tutte.size() ? 0 : i + 1;
    }
}

// Il pavimento della composizione, sulle stesse persone: le lettere di cognome e nome prese con
// una tabella già fatta (una lettera dalla A alla Z per ogni carattere, o nessuna), le tre di
// ciascuno come le vuole la regola, l'anno, la lettera del mese, il giorno, il luogo e il
// carattere di controllo, nei sedici caratteri del risultato.
void pavimentoComposizione(benchmark::State& stato)
{
    const std::vector<Persona>& tutte = persone();
    std::vector<char16_t> lettera(0x10000, 0);
    for (char32_t c = 0; c < 0x10000; ++c) {
        const QChar carattere{char16_t(c)};
        const QString base = carattere.decomposition().isEmpty()
                                 ? QString(carattere)
                                 : carattere.decomposition().left(1);
        const char16_t b = base.toUpper().front().unicode();
        if (b >= u'A' && b <= u'Z')
            lettera[c] = b;
    }
    const auto vocale = [](char16_t c) {
        return c == u'A' || c == u'E' || c == u'I' || c == u'O' || c == u'U';
    };
    // Le tre lettere: del nome, con quattro consonanti o più, la prima, la terza e la quarta.
    const auto tre = [&](QStringView testo, bool nome, char16_t* uscita) {
        char16_t consonanti[4];
        char16_t vocali[3];
        int c = 0;
        int v = 0;
        for (const QChar q : testo) {
            const char16_t l = lettera[q.unicode()];
            if (!l)
                continue;
            if (!vocale(l) && c < 4)
                consonanti[c++] = l;
            else if (vocale(l) && v < 3)
                vocali[v++] = l;
        }
        if (nome && c == 4) {
            consonanti[1] = consonanti[2];
            consonanti[2] = consonanti[3];
        }
        int n = 0;
        for (int i = 0; i < std::min(c, 3); ++i)
            uscita[n++] = consonanti[i];
        for (int i = 0; i < v && n < 3; ++i)
            uscita[n++] = vocali[i];
        while (n < 3)
            uscita[n++] = u'X';
    };
    size_t i = 0;
    for (auto _ : stato) {
        const Persona& p = tutte[i];
        QString codice(16, Qt::Uninitialized);
        char16_t* c = reinterpret_cast<char16_t*>(codice.data());
        tre(p.cognome, false, c);
        tre(p.nome, true, c + 3);
        c[6] = p.anno[0].unicode();
        c[7] = p.anno[1].unicode();
        c[8] = lettereMese[p.mese - 1].unicode();
        const int giorno = p.giorno + (p.sesso == u"F" ? 40 : 0);
        c[9] = char16_t(u'0' + giorno / 10);
        c[10] = char16_t(u'0' + giorno % 10);
        std::copy_n(p.luogo.utf16(), 4, c + 11);
        codice[15] = carattereControllo(QStringView(codice).first(15));
        benchmark::DoNotOptimize(codice.constData());
        i = i + 1 == tutte.size() ? 0 : i + 1;
    }
}

void inserimento(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno - 1);
    Archivio archivio;
    if (!ricarica(stato, cartella, archivio))
        return;
    const RecComune nuovo = RecComune::daByte(recordDiProva(pieno));
    for (auto _ : stato) {
        const EsitoModifica esito = aggiungiRecord(archivio, nuovo);
        bool riuscito = false;
        fuoriTempo(stato, [&] {
            riuscito = esito && archivio.numComuni() == pieno && cartella.ripristina() &&
                       ricarica(stato, cartella, archivio);
        });
        if (!riuscito) {
            stato.SkipWithError("inserimento fallito");
            break;
        }
    }
}

// Il pavimento dell'inserimento: i due file aperti, il record in fondo a lista e il numero in
// impost, ciascuno portato sul disco.
void pavimentoInserimento(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno - 1);
    const QByteArray record = recordDiProva(pieno);
    const QByteArray numero = impostDiProva(pieno);
    for (auto _ : stato) {
        QFile impost(cartella.file(nomiFile::impost));
        QFile lista(cartella.file(nomiFile::lista));
        const bool riuscito =
            impost.open(QIODevice::ReadWrite) && lista.open(QIODevice::ReadWrite) &&
            lista.seek(qint64(pieno - 1) * RecComune::lunghezza) &&
            lista.write(record) == record.size() && sistema::sincronizzaSuDisco(lista).isEmpty() &&
            (lista.close(), impost.write(numero) == numero.size()) &&
            sistema::sincronizzaSuDisco(impost).isEmpty();
        impost.close();
        bool ripristinato = false;
        fuoriTempo(stato, [&] { ripristinato = cartella.ripristina(); });
        if (!riuscito || !ripristinato) {
            stato.SkipWithError("scrittura fallita");
            break;
        }
    }
}

void eliminazione(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    Archivio archivio;
    if (!ricarica(stato, cartella, archivio))
        return;
    for (auto _ : stato) {
        const EsitoModifica esito = eliminaRecord(archivio, 1);
        bool riuscito = false;
        fuoriTempo(stato, [&] {
            riuscito = esito && archivio.numComuni() == pieno - 1 && cartella.ripristina() &&
                       ricarica(stato, cartella, archivio);
        });
        if (!riuscito) {
            stato.SkipWithError("eliminazione fallita");
            break;
        }
    }
}

// Il pavimento della cancellazione, sugli stessi file: canc scritto con i record rimasti,
// portato sul disco e messo al posto di lista, poi il nuovo numero in impost. Con sincronizza,
// anche il cambio di nome e impost vanno sul disco, come li porta la cancellazione.
void pavimentoEliminazione(benchmark::State& stato, bool sincronizza)
{
    const CartellaDiProva cartella(pieno);
    const QByteArray rimasti = cartella.byteLista().sliced(RecComune::lunghezza);
    const QByteArray numero = impostDiProva(pieno - 1);
    const std::filesystem::path canc(cartella.file(nomiFile::canc).toStdU16String());
    const std::filesystem::path lista(cartella.file(nomiFile::lista).toStdU16String());
    for (auto _ : stato) {
        QFile file(cartella.file(nomiFile::canc));
        bool riuscito = file.open(QIODevice::ReadWrite | QIODevice::Truncate) &&
                        file.write(rimasti) == rimasti.size() &&
                        sistema::sincronizzaSuDisco(file).isEmpty();
        file.close();
        std::error_code errore;
        std::filesystem::rename(canc, lista, errore);
        riuscito = riuscito && !errore &&
                   (!sincronizza || sistema::sincronizzaCartella(cartella.percorso()).isEmpty());
        QFile impost(cartella.file(nomiFile::impost));
        riuscito = riuscito && impost.open(QIODevice::ReadWrite) &&
                   impost.write(numero) == numero.size() &&
                   (sincronizza ? sistema::sincronizzaSuDisco(impost).isEmpty() : impost.flush());
        impost.close();
        bool ripristinato = false;
        fuoriTempo(stato, [&] { ripristinato = cartella.ripristina(); });
        if (!riuscito || !ripristinato) {
            stato.SkipWithError("scrittura fallita");
            break;
        }
    }
}

// Il nome dell'ultimo record, che nessun altro ha: la ricerca guarda tutta lista.
QString nomeUltimo(const TabComuni& tabella)
{
    return tabella.valore(tabella.numComuni(), Campo::comune);
}

void ricercaNome(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    Archivio archivio{cartella.percorso(), {}};
    if (!carica(stato, archivio))
        return;
    const QString nome = nomeUltimo(archivio.tabComuni);
    QList<int> posizioni;
    for (auto _ : stato) {
        if (!cercaNome(archivio, nome, posizioni) || posizioni != QList<int>{pieno}) {
            stato.SkipWithError("ricerca fallita");
            break;
        }
    }
}

// Il pavimento della ricerca: lista letta in una volta e i 30 byte del nome di ogni record
// confrontati sul posto con il nome già in Windows-1252.
void pavimentoRicercaNome(benchmark::State& stato)
{
    const CartellaDiProva cartella(pieno);
    const int inizioNome = RecComune::posizione(Campo::comune);
    const int larghezzaNome = RecComune::larghezza(Campo::comune);
    const QByteArray cercato = cartella.byteLista().sliced(
        qsizetype(pieno - 1) * RecComune::lunghezza + inizioNome, larghezzaNome);
    for (auto _ : stato) {
        QByteArray byte;
        if (!leggiLista(stato, cartella, byte))
            break;
        QList<int> posizioni;
        for (int i = 0; i < pieno; ++i) {
            const char* nome = byte.constData() + qsizetype(i) * RecComune::lunghezza + inizioNome;
            if (std::memcmp(nome, cercato.constData(), size_t(larghezzaNome)) == 0)
                posizioni << i + 1;
        }
        if (posizioni != QList<int>{pieno}) {
            stato.SkipWithError("ricerca fallita");
            break;
        }
    }
}

// Gli elenchi realistici delle misure (elencorealistico.h), scritti alla prima domanda in una
// cartella temporanea.
class ElenchiDiProva
{
public:
    static constexpr qint64 righe = 1000000;
    static constexpr qint64 poche = 1000;
    static constexpr qint64 moltissime = 10000000;

    static ElenchiDiProva& tutti()
    {
        static ElenchiDiProva elenchi;
        return elenchi;
    }
    // L'elenco di quelle righe; vuoto se non si è potuto scrivere.
    QString elenco(qint64 quante)
    {
        const QString percorso = cartella.filePath(QStringLiteral("elenco-%1.csv").arg(quante));
        if (!scritti.contains(quante) && scriviElencoRealistico(percorso, quante))
            scritti.insert(quante);
        return scritti.contains(quante) ? percorso : QString();
    }
    QString uscita() const { return cartella.filePath(QStringLiteral("uscita.csv")); }

private:
    ElenchiDiProva() = default;
    QTemporaryDir cartella;
    QSet<qint64> scritti;
};

// Quello che dice un lancio di processoelenco.
struct Lancio
{
    double tempo = 0; // secondi del lavoro
    double cpu = 0;   // secondi di processore di tutti i thread nel lavoro
    double picco = 0; // memoria residente più alta, in byte
};

// Le due macchine delle misure degli elenchi: questa con tutti i suoi processori, e un PC
// d'ufficio, cioè due processori soli (taskset -c 0,1).
enum class Processori
{
    tutti,
    due
};

const char* nomeProcessori(Processori processori)
{
    return processori == Processori::tutti ? "tutti_i_processori" : "due_processori";
}

// processoelenco con quel lavoro su un elenco; niente, con l'errore, se non è andato.
std::optional<Lancio> lancia(const QString& lavoro, const QString& elenco, Processori processori,
                             const char*& errore)
{
    const QString uscita = ElenchiDiProva::tutti().uscita();
    QStringList argomenti = {lavoro, elenco, uscita};
    QString programma = QStringLiteral(PROCESSO_ELENCO);
    if (processori == Processori::due) {
        argomenti = QStringList{QStringLiteral("-c"), QStringLiteral("0,1"), programma} + argomenti;
        programma = QStandardPaths::findExecutable(QStringLiteral("taskset"));
        if (programma.isEmpty()) {
            errore = "taskset non c'è: le misure su due processori non si fanno";
            return std::nullopt;
        }
    }
    QProcess processo;
    processo.start(programma, argomenti);
    processo.waitForFinished(-1);
    const QList<QByteArray> parole = processo.readAllStandardOutput().trimmed().split(' ');
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0 ||
        parole.size() != 8 || parole[0] != "picco") {
        std::fprintf(stderr, "%s", processo.readAllStandardError().constData());
        errore = "elenco non fatto";
        return std::nullopt;
    }
    return Lancio{parole[5].toDouble(), parole[3].toDouble(), parole[1].toDouble()};
}

// Il calcolo e la verifica dell'elenco realistico di un milione di righe, ciascuno a turno con il
// pavimento (lo stesso file letto, diviso in righe e campi e riscritto), ogni turno cominciando da
// uno diverso: su una macchina condivisa la velocità cambia di molto da un momento all'altro, e
// così il rumore tocca i due allo stesso modo. Tutti in un processo a sé, sugli stessi
// processori. Vale la mediana di ciascuno, del tempo e del processore, nei contatori
// "tempo <nome>" e "cpu <nome>".
void elencoEPavimento(benchmark::State& stato, Processori processori)
{
    constexpr int turni = 5;
    const QString elenco = ElenchiDiProva::tutti().elenco(ElenchiDiProva::righe);
    if (elenco.isEmpty()) {
        stato.SkipWithError("elenco non scritto");
        return;
    }
    const std::string dove = nomeProcessori(processori);
    for (auto _ : stato) {
        for (const char* lavoro : {"calcola", "verifica"}) {
            std::array<std::vector<double>, 2> tempi;
            std::array<std::vector<double>, 2> cpu;
            for (int turno = 0; turno < turni; ++turno) {
                for (const int k : {turno % 2, 1 - turno % 2}) {
                    const char* errore = nullptr;
                    const auto lancio =
                        lancia(k == 0 ? QString::fromLatin1(lavoro) : QStringLiteral("pavimento"),
                               elenco, processori, errore);
                    if (!lancio) {
                        stato.SkipWithError(errore);
                        return;
                    }
                    tempi[size_t(k)].push_back(lancio->tempo);
                    cpu[size_t(k)].push_back(lancio->cpu);
                }
            }
            const std::string misura = std::string("elenco/") + lavoro + "_1000000/" + dove;
            const std::string pavimento =
                "pavimento/elenco_1000000_" + std::string(lavoro) + "/" + dove;
            stato.counters["tempo " + misura] = mediana(tempi[0]);
            stato.counters["tempo " + pavimento] = mediana(tempi[1]);
            stato.counters["cpu " + misura] = mediana(cpu[0]);
            stato.counters["cpu " + pavimento] = mediana(cpu[1]);
        }
    }
}

// L'archivio del 2020, quello di un'installazione di allora, e la tabella fornita di oggi.
struct DatiAggiornamento
{
    TabComuni archivio;
    const QList<RecComune>& forniti;
};

std::optional<DatiAggiornamento> datiAggiornamento(benchmark::State& stato)
{
    QFile file(QStringLiteral(DATI_TEST "/comuni-2020.tsv"));
    const bool aperto = file.open(QIODevice::ReadOnly);
    const ValoreOErrore<QList<RecComune>> record =
        leggiTabellaComuni(aperto ? QString::fromUtf8(file.readAll()) : QString());
    if (!aperto || !record) {
        stato.SkipWithError("tabella del 2020 non letta");
        return std::nullopt;
    }
    QByteArray byte;
    for (const RecComune& r : record.valore())
        byte += r.inByte();
    DatiAggiornamento dati{{}, tabellaFornita::comuni()};
    dati.archivio.caricaDaByte(byte, static_cast<qint16>(record.valore().size()));
    return dati;
}

void aggiornamento(benchmark::State& stato)
{
    const std::optional<DatiAggiornamento> dati = datiAggiornamento(stato);
    if (!dati)
        return;
    for (auto _ : stato) {
        const Aggiornamento a = preparaAggiornamento(dati->archivio, dati->forniti);
        if (a.daAggiungere.isEmpty() || !a.entra()) {
            stato.SkipWithError("nessun luogo da aggiungere");
            break;
        }
        benchmark::DoNotOptimize(a.daAggiungere.constData());
    }
}

// Il pavimento dell'aggiornamento: le stesse chiavi, codice catastale e nome senza spazi ai lati,
// per ogni riga dell'archivio e per ogni luogo fornito, in un solo QSet. Si fanno dai byte delle
// righe come Latin-1: l'archivio del 2020 non ha byte fra 0x80 e 0x9F.
void pavimentoAggiornamento(benchmark::State& stato)
{
    const std::optional<DatiAggiornamento> dati = datiAggiornamento(stato);
    if (!dati)
        return;
    const TabComuni& tab = dati->archivio;
    const auto chiave = [](auto codice, auto nome) {
        QString k;
        k.reserve(codice.size() + 1 + nome.size());
        return k.append(codice).append(u'\t').append(nome);
    };
    for (auto _ : stato) {
        QSet<QString> presenti;
        presenti.reserve(tab.numComuni() + dati->forniti.size());
        for (int i = 1; i <= tab.numComuni(); ++i)
            presenti.insert(
                chiave(QLatin1StringView(senzaSpazi(tab.byteCella(i, Campo::codiceCatastale))),
                       QLatin1StringView(senzaSpazi(tab.byteCella(i, Campo::comune)))));
        int nuovi = 0;
        for (const RecComune& r : dati->forniti) {
            const QString k =
                chiave(senzaSpazi(r[Campo::codiceCatastale]), senzaSpazi(r[Campo::comune]));
            if (!presenti.contains(k)) {
                presenti.insert(k);
                ++nuovi;
            }
        }
        if (nuovi == 0) {
            stato.SkipWithError("nessun luogo da aggiungere");
            break;
        }
    }
}

// L'importazione della copia del 2023 dell'archivio dell'ANPR sull'archivio fornito: lettura
// del file dal disco, controlli, luoghi e confronto con l'archivio, cioè tutto quello che c'è
// prima del riepilogo. Oltre mezzo secondo l'utente aspetta: è un errore della misura.
QByteArray copiaAnpr(benchmark::State& stato)
{
    QFile file(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    if (!file.open(QIODevice::ReadOnly)) {
        stato.SkipWithError("copia dell'ANPR non letta");
        return {};
    }
    return file.readAll();
}

void importazione(benchmark::State& stato)
{
    constexpr double limite = 0.5; // secondi
    TabComuni archivio;
    for (const RecComune& r : tabellaFornita::comuni())
        archivio.aggiungi(r);
    const QList<RecComune> forniti = tabellaFornita::comuni() + tabellaFornita::precedenti();
    const Supplemento& supplemento = tabellaFornita::supplemento();
    QElapsedTimer tempo;
    tempo.start();
    for (auto _ : stato) {
        const Importazione i =
            preparaImportazione(copiaAnpr(stato), archivio, supplemento, forniti);
        if (!i.rifiuto.isEmpty()) {
            stato.SkipWithError("file rifiutato");
            break;
        }
        benchmark::DoNotOptimize(i.luoghi.luoghi.constData());
    }
    if (stato.iterations() > 0 &&
        double(tempo.nsecsElapsed()) / 1e9 / double(stato.iterations()) > limite)
        stato.SkipWithError("l'importazione richiede più di mezzo secondo");
}

// Il pavimento dell'importazione: lo stesso file letto dal disco e diviso in righe e campi come fa
// un lettore, con le virgolette: per ogni riga i campi, senza virgolette intorno, come viste sui
// byte del file, e quanti sono, che devono essere quelli dell'intestazione. Una virgoletta
// raddoppiata resta dentro il campo così com'è: nella copia non ce n'è nessuna.
void pavimentoImportazione(benchmark::State& stato)
{
    std::vector<QByteArrayView> campi;
    for (auto _ : stato) {
        const QByteArray file = copiaAnpr(stato);
        const char* p = file.constData();
        const char* const fine = p + file.size();
        if (QByteArrayView(file).startsWith("\xEF\xBB\xBF"))
            p += 3;
        qsizetype righe = 0;
        qsizetype colonne = -1;
        bool diverse = false;
        while (p < fine) {
            campi.clear();
            for (;;) {
                const char* inizio = p;
                if (*p == '"') {
                    inizio = ++p;
                    for (;;) {
                        const void* v = std::memchr(p, '"', size_t(fine - p));
                        p = v ? static_cast<const char*>(v) : fine;
                        if (p + 1 < fine && p[1] == '"') {
                            p += 2;
                            continue;
                        }
                        break;
                    }
                    campi.emplace_back(inizio, p - inizio);
                    p = std::min(p + 1, fine);
                } else {
                    while (p < fine && *p != ',' && *p != '\n')
                        ++p;
                    const char* const fineCampo = p > inizio && p[-1] == '\r' ? p - 1 : p;
                    campi.emplace_back(inizio, fineCampo - inizio);
                }
                if (p < fine && *p == '\r')
                    ++p;
                if (p >= fine || *p == '\n') {
                    ++p;
                    break;
                }
                ++p; // la virgola
            }
            if (colonne < 0)
                colonne = qsizetype(campi.size());
            diverse = diverse || qsizetype(campi.size()) != colonne;
            benchmark::DoNotOptimize(campi.data());
            ++righe;
        }
        benchmark::DoNotOptimize(righe);
        if (righe < 2 || colonne < 2 || diverse) {
            stato.SkipWithError("copia dell'ANPR senza righe, o con righe di altri campi");
            break;
        }
    }
}

// La memoria più alta di un processo che calcola l'elenco realistico di mille righe e di uno che
// calcola quello di dieci milioni, nei contatori "memoria elenco/...".
void memoriaElenco(benchmark::State& stato)
{
    ElenchiDiProva& elenchi = ElenchiDiProva::tutti();
    for (auto _ : stato) {
        for (const auto& [nome, righe] :
             {std::pair{"elenco/1000_righe", ElenchiDiProva::poche},
              std::pair{"elenco/10000000_righe", ElenchiDiProva::moltissime}}) {
            const QString elenco = elenchi.elenco(righe);
            const char* errore = "elenco non scritto";
            const auto lancio = elenco.isEmpty() ? std::nullopt
                                                 : lancia(QStringLiteral("calcola"), elenco,
                                                          Processori::tutti, errore);
            if (!lancio) {
                stato.SkipWithError(errore);
                return;
            }
            stato.counters[std::string("memoria ") + nome] = lancio->picco;
        }
    }
}

// Il nome di ogni misura, quello del suo pavimento e il rapporto da non superare (0 se non c'è):
// un obiettivo mancato fa finire tempi con un errore.
struct Misura
{
    std::string nome;
    std::string pavimento;
    double obiettivo = 0;
};

std::vector<Misura> misure()
{
    std::vector<Misura> tutte = {
        {"caricaArchivio/9000", "pavimento/lettura_di_lista", 2},
        {"avvio_processo/9000_comuni", "avvio_processo/archivio_vuoto", 1.1},
        {"fine_processo/9000_comuni", "fine_processo/archivio_vuoto"},
        {"avvio/9000_comuni", "avvio/archivio_vuoto"},
        {"calcolaCodice/ultima_di_9000", "calcolaCodice/ultima_di_10", 1.2},
        {"calcolaCodice/ultima_di_9000", "pavimento/ricerca_QHash"},
    };
    // Ogni persona del tasto al più una volta e mezzo la prima, quella tipica.
    for (const PersonaDelTasto& p : personeDelTasto)
        if (p.nome != personeDelTasto[0].nome)
            tutte.push_back({std::string("tasto/") + p.nome,
                             std::string("tasto/") + personeDelTasto[0].nome, 1.5});
    tutte.insert(
        tutte.end(),
        {
            {"componiCodice/300000_persone", "pavimento/lettere_16_caratteri_e_controllo"},
            {"eliminaRecord/primo_di_9000", "pavimento/canc_sync_rename_impost"},
            {"eliminaRecord/primo_di_9000", "pavimento/canc_sync_rename_impost_e_sync_di_tutto"},
            {"cercaNome/ultimo_di_9000", "pavimento/nomi_confrontati_sul_posto"},
            {"aggiungiRecord/su_8999", "pavimento/record_e_impost_sul_disco"},
            {"preparaAggiornamento/archivio_2020", "pavimento/stesse_chiavi_in_un_QSet", 3},
            {"preparaImportazione/copia_ANPR_2023", "pavimento/lettura_righe_e_campi_del_file", 10},
        });
    // Gli elenchi: su due processori al più tre volte il pavimento, su tutti al più due; il
    // processore di tutti i thread accanto, senza obiettivo.
    for (const char* lavoro : {"calcola", "verifica"}) {
        for (const Processori processori : {Processori::due, Processori::tutti}) {
            const std::string dove = nomeProcessori(processori);
            const std::string misura = std::string("elenco/") + lavoro + "_1000000/" + dove;
            const std::string pavimento =
                std::string("pavimento/elenco_1000000_") + lavoro + "/" + dove;
            tutte.push_back({misura, pavimento, processori == Processori::due ? 3.0 : 2.0});
            tutte.push_back({"cpu " + misura, "cpu " + pavimento});
        }
    }
    return tutte;
}
// Le due misure della memoria residente alla prima pittura: quella piena e quella vuota.
const Misura memoria = {"avvio_processo/9000_comuni", "avvio_processo/archivio_vuoto"};
// Il picco di memoria di dieci milioni di righe, al più una volta e mezzo quello di mille.
const Misura memoriaElenchi = {"elenco/10000000_righe", "elenco/1000_righe", 1.5};

// La tabella di sempre e, alla fine, il riepilogo dei rapporti con i pavimenti.
class Riepilogo : public benchmark::ConsoleReporter
{
public:
    // Senza colori: l'uscita finisce spesso in un file.
    Riepilogo() : ConsoleReporter(OO_Tabular) {}

    // Una misura finita con un errore o un obiettivo mancato.
    bool mancato() const { return errori > 0 || mancati > 0; }

    void ReportRuns(const std::vector<Run>& corse) override
    {
        ConsoleReporter::ReportRuns(corse);
        for (const Run& corsa : corse) {
            if (corsa.error_occurred) {
                ++errori;
                continue;
            }
            // Con le ripetizioni vale la mediana; altrimenti l'unica corsa.
            const bool valida = corsa.run_type == Run::RT_Iteration
                                    ? corsa.repetitions <= 1
                                    : corsa.aggregate_name == "median";
            if (!valida)
                continue;
            secondi[corsa.run_name.function_name] =
                corsa.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(corsa.time_unit);
            // Una misura che ne fa più d'una le dà nei contatori.
            for (const auto& [contatore, valore] : corsa.counters) {
                if (contatore.starts_with("tempo "))
                    secondi[contatore.substr(6)] = valore;
                else if (contatore.starts_with("cpu "))
                    secondi[contatore] = valore;
                else if (contatore.starts_with("memoria "))
                    byte[contatore.substr(8)] = valore;
            }
        }
    }

    void Finalize() override
    {
        std::FILE* uscita = stdout;
        std::fprintf(uscita, "\n%-46s %11s   %-50s %11s %9s  %s\n", "misura", "tempo", "pavimento",
                     "tempo", "rapporto", "obiettivo");
        for (const Misura& misura : misure()) {
            const auto tempo = secondi.find(misura.nome);
            const auto base = secondi.find(misura.pavimento);
            if (tempo == secondi.end())
                continue;
            if (base == secondi.end() || base->second <= 0) {
                std::fprintf(uscita, "%-46s %11s\n", misura.nome.c_str(),
                             leggibile(tempo->second).c_str());
                continue;
            }
            riga(uscita, misura, leggibile(tempo->second), leggibile(base->second),
                 tempo->second / base->second);
        }
        const auto piena = byte.find(memoria.nome);
        const auto vuota = byte.find(memoria.pavimento);
        if (piena != byte.end() && vuota != byte.end() && piena->second > 0 && vuota->second > 0)
            std::fprintf(uscita, "%-46s %8.1f MB   %-50s %8.1f MB %+7.1f MB\n",
                         "memoria residente, 9000", piena->second / 1e6, "memoria residente, vuoto",
                         vuota->second / 1e6, (piena->second - vuota->second) / 1e6);
        const auto lungo = byte.find(memoriaElenchi.nome);
        const auto corto = byte.find(memoriaElenchi.pavimento);
        if (corto != byte.end() && lungo != byte.end() && corto->second > 0)
            riga(uscita,
                 {"picco di memoria, " + memoriaElenchi.nome, memoriaElenchi.pavimento,
                  memoriaElenchi.obiettivo},
                 megabyte(lungo->second), megabyte(corto->second), lungo->second / corto->second);
        if (errori > 0)
            std::fprintf(uscita, "%d misure finite con un errore\n", errori);
        std::fflush(uscita);
    }

private:
    void riga(std::FILE* uscita, const Misura& misura, const std::string& tempo,
              const std::string& base, double rapporto)
    {
        std::fprintf(uscita, "%-46s %11s   %-50s %11s %8.*fx", misura.nome.c_str(), tempo.c_str(),
                     misura.pavimento.c_str(), base.c_str(), rapporto < 10 ? 2 : 0, rapporto);
        if (misura.obiettivo > 0) {
            const bool superato = rapporto > misura.obiettivo;
            mancati += superato;
            std::fprintf(uscita, "  al più %.1fx%s", misura.obiettivo,
                         superato ? ", SUPERATO" : "");
        }
        std::fprintf(uscita, "\n");
    }

    static std::string megabyte(double b)
    {
        char testo[32];
        std::snprintf(testo, sizeof testo, "%.1f MB", b / 1e6);
        return testo;
    }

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
    std::map<std::string, double> byte;
    int errori = 0;
    int mancati = 0;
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
        return benchmark::RegisterBenchmark(nome, funzione)->Unit(unita)->UseRealTime();
    };
    benchmark::RegisterBenchmark("avvio_processo", avvioProcesso)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("fine_processo", fineProcesso)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    registra(
        "avvio/archivio_vuoto", [](benchmark::State& s) { avvio(s, 0); }, benchmark::kMillisecond);
    registra(
        "avvio/9000_comuni", [](benchmark::State& s) { avvio(s, pieno); }, benchmark::kMillisecond);
    registra("caricaArchivio/9000", caricamento, benchmark::kMicrosecond);
    registra("pavimento/lettura_di_lista", pavimentoCaricamento, benchmark::kMicrosecond);
    registra(
        "calcolaCodice/ultima_di_9000", [](benchmark::State& s) { decisione(s, pieno); },
        benchmark::kNanosecond);
    registra(
        "calcolaCodice/ultima_di_10", [](benchmark::State& s) { decisione(s, 10); },
        benchmark::kNanosecond);
    registra("pavimento/ricerca_QHash", pavimentoRicercaHash, benchmark::kNanosecond);
    registra("componiCodice/300000_persone", composizione, benchmark::kNanosecond);
    registra("pavimento/lettere_16_caratteri_e_controllo", pavimentoComposizione,
             benchmark::kNanosecond);
    registra("eliminaRecord/primo_di_9000", eliminazione, benchmark::kMicrosecond);
    registra(
        "pavimento/canc_sync_rename_impost",
        [](benchmark::State& s) { pavimentoEliminazione(s, false); }, benchmark::kMicrosecond);
    registra(
        "pavimento/canc_sync_rename_impost_e_sync_di_tutto",
        [](benchmark::State& s) { pavimentoEliminazione(s, true); }, benchmark::kMicrosecond);
    registra("cercaNome/ultimo_di_9000", ricercaNome, benchmark::kMicrosecond);
    registra("pavimento/nomi_confrontati_sul_posto", pavimentoRicercaNome, benchmark::kMicrosecond);
    registra("aggiungiRecord/su_8999", inserimento, benchmark::kMicrosecond);
    registra("pavimento/record_e_impost_sul_disco", pavimentoInserimento, benchmark::kMicrosecond);
    registra("preparaAggiornamento/archivio_2020", aggiornamento, benchmark::kMicrosecond);
    registra("pavimento/stesse_chiavi_in_un_QSet", pavimentoAggiornamento, benchmark::kMicrosecond);
    registra("preparaImportazione/copia_ANPR_2023", importazione, benchmark::kMillisecond);
    registra("pavimento/lettura_righe_e_campi_del_file", pavimentoImportazione,
             benchmark::kMillisecond);
    for (const Processori processori : {Processori::tutti, Processori::due})
        benchmark::RegisterBenchmark(
            (std::string("elenco_e_pavimento/") + nomeProcessori(processori)).c_str(),
            [processori](benchmark::State& s) { elencoEPavimento(s, processori); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::RegisterBenchmark("elenco_memoria", memoriaElenco)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("tasto", tasto)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(1)
        ->UseRealTime();

    Riepilogo riepilogo;
    benchmark::RunSpecifiedBenchmarks(&riepilogo);
    benchmark::Shutdown();
    return riepilogo.mancato() ? 1 : 0;
}
