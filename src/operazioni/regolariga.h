#pragma once

#include "archivio/registro.h"
#include "archivio/successioni.h"
#include "archivio/tabcomuni.h"
#include "archivio/tabellatsv.h"
#include "codice/luogonascita.h"
#include "operazioni/indicevicini.h"
#include "operazioni/unavolta.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// I dati di una persona come li porta una riga dell'elenco, testi già decodificati; vuoto quello
// che la riga non ha.
struct DatiRiga
{
    QString cognome;
    QString nome;
    QString sesso;
    QString data; // la data in una colonna; altrimenti giorno, mese e anno
    QString giorno;
    QString mese;
    QString anno;
    QString comune;
    QString provincia; // sigla o nome
    QString codice;
};

// Che cosa si scrive accanto alla riga.
struct RisultatoRiga
{
    // Il giudizio sulla riga, scritto nella sua colonna con testoGiudizio.
    enum class Giudizio
    {
        calcolato,
        nonCalcolato,
        daControllare,
        corretto,
        errato,
        nonVerificato
    };

    bool problema = false; // la riga va guardata da una persona
    QString codice;        // il codice calcolato dai dati, se si è potuto
    Giudizio giudizio = Giudizio::calcolato;
    QString nota; // che cosa non va, o un avviso; più cose separate da "; "

    bool operator==(const RisultatoRiga&) const = default;
};

// "calcolato", "non calcolato", "da controllare", "corretto", "errato", "non verificato".
const QString& testoGiudizio(RisultatoRiga::Giudizio giudizio);

// Il luogo alla nascita di un luogo trovato, per chi è nato in un giorno.
struct SceltaPerLaData
{
    // Prima del luogo, così sta vicino alla regola e alla nota, che un elenco legge a ogni riga.
    bool noto = false; // la validità del codice della riga scelta è nota
    LuogoAllaNascita luogo;
};

// Le scelte per la data di un luogo, per tratti di tempo: fra due giorni in cui la regola del luogo
// alla nascita può cambiare risposta per una delle sue righe (cambiDellaRegola) la scelta non
// cambia. Le tiene IndiciLuoghi.
struct TrattiDelLuogo;
// Lo stesso per il luogo di un codice catastale come lo guarda la lettura di un codice
// (luogoAlloraDelCodice).
struct TrattiDelCodice;

// Un luogo di nascita cercato nell'archivio.
struct LuogoTrovato
{
    int riga = 0; // in tabComuni; 0 se non trovato
    // Le righe con lo stesso comune e la stessa sigla, riga per prima, in ordine di tabella: fra
    // queste la data di nascita sceglie come nella finestra di lavoro.
    QList<int> righe;
    QString nota;   // perché non si è trovato, o un avviso su quello trovato
    int finoAl = 0; // per un comune soppresso, l'anno in cui ha smesso di valere
    const TrattiDelLuogo* tratti = nullptr; // le sue scelte per la data, se trovato
};

// Quello che i calcolatori di uno stesso elenco dividono, fatto una volta sola per tutti alla prima
// domanda (UnaVolta): la tabella dell'archivio con, in fondo, una riga per ogni luogo noto che
// l'archivio non ha (i comuni cessati prima del 1940 che il registro dei luoghi conosce), così una
// riga che li nomina si calcola come le altre; gli indici dei nomi della tabella e del registro, i
// luoghi che seguono e precedono un codice, le scelte per la data di ciascun luogo, i luoghi
// trovati con il nome esatto e i nomi vicini a uno che non si trova. Più thread lo usano insieme;
// tabComuni e noti non cambiano intanto.
class IndiciLuoghi
{
public:
    IndiciLuoghi(const TabComuni& tabComuni, const LuoghiNoti& noti);
    ~IndiciLuoghi();
    IndiciLuoghi(const IndiciLuoghi&) = delete;
    IndiciLuoghi& operator=(const IndiciLuoghi&) = delete;

    const TabComuni& tabella() const { return tab; }
    const LuoghiNoti& noti() const { return luoghiNoti; }
    const Successioni& successioni() const { return indiceSuccessioni; }

    // Le righe con lo stesso comune e la stessa sigla della riga, lei per prima.
    QList<int> omonimi(int riga) const;
    // La prima riga con quel codice catastale; 0 se nessuna.
    int rigaDelCodice(const QString& codice) const;
    // Il luogo di quel codice catastale è noto e nel giorno, valido, non valeva. Ci passa il
    // codice di ogni riga che si verifica: per ogni codice possibile un posto, con il periodo
    // della validità quando è uno solo, senza cercare fra i luoghi noti.
    bool notoMaNonValido(QStringView codice, QDate giorno) const;

    struct Nomi
    {
        QHash<QString, QList<int>> perNome;    // nome ridotto -> righe, in ordine di tabella
        QHash<QString, QList<int>> perCessato; // nome senza " (FINO AL AAAA)" ridotto -> righe
        QHash<QString, QString> sigle;         // nome di provincia ridotto -> sigla
    };
    // I nomi ridotti (maiuscoli, senza accenti) della tabella, per le altre forme di un nome.
    const Nomi& nomi() const;
    // I nomi che il registro dà ai luoghi noti, di ogni periodo e in ogni lingua.
    const NomiDelRegistro& registro() const;
    // I nomi ridotti della tabella, in ordine per cercare quelli vicini a uno che non si trova.
    const IndiceDeiVicini& indiceDeiVicini() const;

    // Il luogo della riga trovata con il nome esatto e la sigla, con i suoi omonimi; senza nota.
    const LuogoTrovato& esatto(int riga);
    // Le scelte per la data del luogo di quelle righe; vivono quanto gli indici.
    const TrattiDelLuogo& tratti(const QList<int>& righe);
    // La scelta di un tratto di tempo, che vale per tutto il tratto: dal giorno giuliano dal,
    // compreso, ad al, escluso.
    struct SceltaDelTratto
    {
        const SceltaPerLaData* scelta = nullptr;
        qint64 dal = 0;
        qint64 al = 0;
    };
    // Per chi è nato il giorno nascita, valido: la scelta del suo tratto di tempo.
    SceltaDelTratto scelta(const TrattiDelLuogo& tratti, QDate nascita) const;
    // Per chi è nato il giorno nascita, valido, fra quelle righe.
    SceltaPerLaData sceltaDelGiorno(const QList<int>& righe, QDate nascita) const;
    // I tratti di tempo del luogo di un codice catastale (una lettera e tre cifre, come in un
    // codice fiscale valido) con il nome e la sigla con cui si mostra (quelli di luogoDaCodice);
    // vivono quanto gli indici.
    const TrattiDelCodice& trattiDelCodice(const QString& codice, const QString& nome,
                                           const QString& sigla);
    // Per chi è nato il giorno nascita, valido, nel luogo di quei tratti: luogoAlloraDelCodice,
    // che vale per tutto il suo tratto di tempo.
    const LuogoAllaNascita& alloraDelCodice(const TrattiDelCodice& tratti, QDate nascita) const;

    // I nomi vicini a chiave (un nome ridotto che non si trova), con la sigla scritta, come li dà
    // cerca: cercati una volta sola per nome e sigla in tutto l'elenco, e in un elenco al più per
    // un certo numero di nomi diversi, oltre il quale nessuno.
    const QString& vicini(const QString& chiave, const QString& sigla,
                          const std::function<QString()>& cerca);

private:
    TabComuni esteso; // la tabella dell'archivio e le righe dei luoghi che non ha
    const TabComuni& tab;
    const LuoghiNoti& luoghiNoti;
    Successioni indiceSuccessioni;
    UnaVolta<QHash<int, QList<int>>> perPrimaRiga; // solo i luoghi con più righe
    UnaVolta<QHash<QString, int>> perCodice;
    // La validità dei codici catastali come la guarda notoMaNonValido. Per ogni codice possibile
    // i giorni in cui vale, giuliani ed estremi compresi, in otto byte: così quelli dei luoghi di
    // un elenco stanno quasi tutti in cache. Un codice che non è noto vale sempre, perché non se
    // ne dice niente; dal > al, per un codice i cui periodi non sono uno solo, rimanda alla sua
    // validità.
    struct ValiditaDeiCodici
    {
        struct Giorni
        {
            qint32 dal = std::numeric_limits<qint32>::min();
            qint32 al = std::numeric_limits<qint32>::max();
        };
        std::vector<Giorni> perPosto;
        QHash<int, const Validita*> altre; // per posto, i codici i cui periodi non sono uno solo
    };
    UnaVolta<ValiditaDeiCodici> validitaDeiCodici;
    UnaVolta<Nomi> nomiRidotti;
    UnaVolta<NomiDelRegistro> nomiDelRegistro;
    UnaVolta<IndiceDeiVicini> indiceVicini;
    UnaVoltaPerChiave<QList<int>, TrattiDelLuogo> trattiDeiLuoghi;
    UnaVoltaPerChiave<int, TrattiDelCodice> trattiDeiCodici; // per posto del codice
    std::unique_ptr<UnaVolta<LuogoTrovato>[]> esatti;        // per riga della tabella
    UnaVoltaPerChiave<std::pair<QString, QString>, QString> nomiVicini;
    std::atomic<int> ricercheVicini{0};
};

// Il luogo di nascita nell'archivio, cercato come nella finestra di lavoro: il comune con la sua
// sigla; senza sigla, il comune quando nell'archivio ce n'è uno solo con quel nome. Maiuscole,
// accenti ("FORLI'" per "FORLÌ") e il suffisso " (FINO AL AAAA)" dei comuni soppressi non
// contano quando il nome esatto non c'è; poi vale ogni nome che il registro dei luoghi conosce
// (il nome ufficiale per intero, l'altro nome di un comune bilingue o i due insieme, un nome di
// prima con lo stesso codice, con la sigla di allora o di oggi), e la nota dice il nome della
// riga scelta ("BOZEN: BOLZANO", "POPOLI: oggi POPOLI TERME"). Ricorda le ricerche già fatte; ogni
// thread ha il suo, con gli indici in comune.
class LuoghiElenco
{
public:
    // noti sono i luoghi della tabella fornita, con la loro validità, e oggi il giorno da cui si
    // deduce il secolo: servono al confronto di un codice con i dati.
    LuoghiElenco(const TabComuni& tabComuni, const LuoghiNoti& noti, QDate oggi)
        : LuoghiElenco(std::make_shared<IndiciLuoghi>(tabComuni, noti), oggi)
    {
    }
    LuoghiElenco(std::shared_ptr<IndiciLuoghi> indici, QDate oggi)
        : indici(std::move(indici)), tab(this->indici->tabella()), data(oggi)
    {
    }

    using PerLaData = SceltaPerLaData;
    using Luogo = LuogoTrovato;
    // Il luogo di nascita di una riga: con il nome esatto e la sigla (quasi ogni riga di un
    // elenco) solo la sua riga della tabella, senza leggere il luogo nella memoria in comune;
    // luogo() lo dà quando serve.
    struct LuogoDellaRiga
    {
        int riga = 0;                 // come luogo().riga; 0 se non trovato
        const Luogo* altro = nullptr; // trovato in un altro modo, o non trovato; se no, esatto
        const QString& nota() const;  // come luogo().nota: un luogo esatto non ne ha
    };
    LuogoDellaRiga cerca(const QString& comune, const QString& provincia);
    const Luogo& luogo(const LuogoDellaRiga& trovato) const;
    // Lo stesso, con il luogo intero.
    const Luogo& trova(const QString& comune, const QString& provincia)
    {
        return luogo(cerca(comune, provincia));
    }

    // Per chi è nato il giorno nascita (la prima riga se il giorno è nullo), di un luogo trovato:
    // quello che un elenco legge della scelta, per il luogo esatto di quasi ogni riga copiato
    // nella memoria del calcolatore, che una riga dopo l'altra si legge prima.
    struct SceltaConCodice
    {
        QStringView codice;  // quello del luogo alla nascita
        const QString& nota; // come scelta.luogo.nota
        LuogoAllaNascita::Regola regola;
        int riga;           // quella del luogo alla nascita
        bool noto;          // come scelta.noto
        bool daControllare; // come scelta.luogo.daControllare()
    };
    SceltaConCodice perLaData(const LuogoDellaRiga& trovato, QDate nascita);
    // Lo stesso, fra le righe con lo stesso comune e la stessa sigla, in ordine di tabella.
    const PerLaData& perLaData(const QList<int>& righe, QDate nascita);
    // Per il luogo di un codice catastale (una lettera e tre cifre), come lo guarda la lettura
    // di un codice (IndiciLuoghi::alloraDelCodice con il nome e la sigla di luogoDelCodice).
    const LuogoAllaNascita& alloraDelCodice(const QString& codice, QDate nascita);

    // Il nome e la sigla con cui si mostra il luogo di un codice catastale (una lettera e tre
    // cifre), come nella lettura di un codice; ricorda quelli già cercati.
    const std::pair<QString, QString>& luogoDelCodice(const QString& codice);

    const TabComuni& tabella() const { return tab; }
    const LuoghiNoti& noti() const { return indici->noti(); }
    bool notoMaNonValido(QStringView codice, QDate giorno) const
    {
        return indici->notoMaNonValido(codice, giorno);
    }
    const Successioni& successioni() const { return indici->successioni(); }
    QDate oggi() const { return data; }

private:
    // Quando nome e sigla esatti non ci sono: le altre forme del nome, o perché non si trova.
    Luogo altreForme(const QString& comune, const QString& provincia);
    QString vicini(const QString& chiave, const QString& sigla) const;
    // Le righe del luogo che il registro chiama con quel nome, con la sigla di allora o di oggi
    // se c'è; nota riceve che cosa dire del nome della riga. Vuoto se il nome non dice un luogo.
    QList<int> conIlRegistro(const QString& nome, const QString& sigla, QString& nota) const;

    std::shared_ptr<IndiciLuoghi> indici;
    const TabComuni& tab;
    QDate data;
    struct LuogoDelCodice
    {
        std::pair<QString, QString> nomeESigla;
        const TrattiDelCodice* tratti = nullptr; // chiesti la prima volta che servono
    };
    QHash<int, LuogoDelCodice> luoghiDeiCodici; // per posto del codice
    LuogoDelCodice& luogoDelPosto(const QString& codice);
    PerLaData senzaData;
    // Le ricerche senza il nome esatto, per comune e provincia come sono scritti, separati da un
    // NUL.
    QHash<QString, Luogo> fatte;
    QString chiave; // riusata per cercare in fatte
    // Per riga della tabella, l'ultima scelta per la data chiesta per il suo luogo esatto, se
    // senza nota, non da controllare e con un codice che ci sta: le righe di un elenco che nascono
    // nello stesso tratto non tornano negli indici e nelle scelte in comune.
    struct SceltaRicordata
    {
        qint32 dal = 0; // i giorni giuliani del tratto, dal compreso, al escluso
        qint32 al = 0;
        // Il codice della scelta; un nullo dopo l'ultimo carattere, se è più corto.
        std::array<char16_t, 4> codice{};
        // Della scelta, come in SceltaConCodice (una scelta da controllare non si ricorda).
        LuogoAllaNascita::Regola regola = LuogoAllaNascita::Regola::scelto;
        qint16 riga = 0; // le righe della tabella stanno in un qint16
        bool noto = false;
        bool ricordata = false; // se no, si guarda la scelta
    };
    std::vector<SceltaRicordata> scelteRicordate;
};

// Il codice dai dati della riga, con le regole della finestra di lavoro: la stessa composizione e
// lo stesso luogo alla nascita (luogoAllaNascita), con la sua nota. Quando i dati non decidono il
// luogo fra più luoghi di allora, nessun codice: la riga è "da controllare" e la nota li nomina;
// un luogo che alla nascita non c'era più, o non c'era ancora senza che si sappia chi c'era prima,
// dà il codice ma è "da controllare"; senza la validità nota, un luogo che non c'era più lo dice
// l'anno del suffisso " (FINO AL AAAA)". Qui si decide ogni riga di "calcola"; un problema è una
// nota, mai un arresto. Con Ä, Ö, Ü, Æ, Œ o ß nel cognome o nel nome la nota dà anche il codice
// dell'altra forma.
RisultatoRiga calcolaRiga(const DatiRiga& dati, LuoghiElenco& luoghi);
// Lo stesso in esito, riusandone la memoria: in un elenco, una riga dopo l'altra.
void calcolaRiga(const DatiRiga& dati, LuoghiElenco& luoghi, RisultatoRiga& esito);

// Il giudizio sul codice della riga, con quello che la finestra di verifica dice del suo luogo
// per le date che il codice può voler dire ("da controllare" se in nessuna c'era più) e lo stesso
// rifiuto di una data che non c'è (un 29 febbraio di anni non bisestili), e, se la riga porta
// anche i dati della persona (conDati), il confronto parte per parte con il codice che ne viene,
// come nella finestra di verifica; quando il codice è quello dei dati, vale quello che il calcolo
// dice del luogo alla data della riga. Per chi è nato prima che il luogo della riga esistesse il
// codice giusto porta il luogo di allora, e il codice calcolato scritto accanto è quello.
RisultatoRiga verificaRiga(const DatiRiga& dati, bool conDati, LuoghiElenco& luoghi);
