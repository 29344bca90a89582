#include "operazioni/regolariga.h"

#include "archivio/codifica.h"
#include "archivio/luoghiufficiali.h"
#include "archivio/nomeridotto.h"
#include "archivio/successioni.h"
#include "archivio/tabcomuni.h"
#include "codice/componi.h"
#include "codice/confronto.h"
#include "codice/lettura.h"
#include "codice/ricalcolo.h"
#include "codice/traslitterazione.h"
#include "codice/verifica.h"
#include "operazioni/indicevicini.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using Giudizio = RisultatoRiga::Giudizio;

const QString nessunaNota;
constexpr int massimoRicordate = 50000; // le ricerche di luogo ricordate; poi si ricomincia
// Le ricerche di nomi vicini in un elenco, una per nome e sigla diversi: tante quante ne facevano
// prima, insieme, i calcolatori che le ripetevano ciascuno per conto suo.
constexpr int massimoSuggerimenti = 10000;
constexpr int larghezzaComune = RecComune::larghezza(Campo::comune);
constexpr int larghezzaSigla = RecComune::larghezza(Campo::sigla);

// Come trimmed(), ma senza chiamate nel caso di quasi tutti i campi, che non hanno spazi ai lati.
QStringView pulito(QStringView testo)
{
    // Un carattere ASCII visibile non è uno spazio.
    const auto visibile = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7F; };
    if (testo.isEmpty() || (visibile(testo.front()) && visibile(testo.back())))
        return testo;
    return testo.trimmed();
}

// Il testo senza spazi ai lati, in maiuscolo, tagliato e completato di spazi alla larghezza del
// campo, nei byte di Windows-1252 come lo tiene la tabella; false se ha un carattere che
// Windows-1252 non rappresenta, che la tabella comunque non tiene.
bool aTuttaLarghezza(QStringView testo, int larghezza, char* byte)
{
    testo = pulito(testo);
    const qsizetype presi = std::min<qsizetype>(testo.size(), larghezza);
    for (qsizetype i = 0; i < presi; ++i) {
        const char16_t c = testo[i].unicode();
        if (c < 0x80) { // quasi sempre: la regola di Unicode per l'ASCII è questa
            byte[i] = char(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
            continue;
        }
        const std::optional<char> maiuscola =
            testo[i].isSurrogate() ? std::nullopt : codifica::aWindows1252(testo[i].toUpper());
        if (!maiuscola)
            return false;
        byte[i] = *maiuscola;
    }
    std::fill(byte + presi, byte + larghezza, ' ');
    return true;
}

// Un nome della tabella vicino a quello scritto: quante lettere cambiano, la sua riga, se è della
// provincia scritta.
struct Vicino
{
    int distanza;
    int riga;
    bool stessaSigla;
};

// I nomi vicini nell'ordine in cui si suggeriscono: prima quelli della provincia scritta, poi per
// distanza e per riga.
void ordinaVicini(std::vector<Vicino>& vicini)
{
    std::sort(vicini.begin(), vicini.end(), [](const Vicino& a, const Vicino& b) {
        return std::tuple(!a.stessaSigla, a.distanza, a.riga) <
               std::tuple(!b.stessaSigla, b.distanza, b.riga);
    });
}

void aggiungi(QString& nota, const QString& testo)
{
    if (testo.isEmpty())
        return;
    if (!nota.isEmpty())
        nota += QStringLiteral("; ");
    nota += testo;
}

// La data di nascita in cifre, con l'anno come entra nel codice.
struct Data
{
    int giorno = 0;
    int mese = 0;
    QStringView anno;        // le ultime due cifre, dentro i dati della riga
    QStringView annoScritto; // di due o di quattro cifre
    int annoPieno = 0;       // 0 se l'anno è stato scritto con due cifre
    QString problema;
};

bool soloCifre(QStringView testo)
{
    return !testo.isEmpty() &&
           std::all_of(testo.begin(), testo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Il numero scritto con cifre che soloCifre ha già visto, al più quattro.
int numero(QStringView cifre)
{
    return std::accumulate(cifre.begin(), cifre.end(), 0,
                           [](int n, QChar c) { return n * 10 + (c.unicode() - u'0'); });
}

// I codici catastali sono una lettera e tre cifre: tanti posti quanti codici possibili.
constexpr int codiciPossibili = 26 * 1000;

// Il posto di un codice catastale fra quelli possibili; -1 se il testo non ha quella forma.
int postoDelCodice(QStringView codice)
{
    if (codice.size() != 4 || codice[0] < u'A' || codice[0] > u'Z' || !soloCifre(codice.sliced(1)))
        return -1;
    return (codice[0].unicode() - u'A') * 1000 + numero(codice.sliced(1));
}

// Giorno, mese e anno scritti come numeri: l'anno di due o di quattro cifre. Il 29 febbraio di
// un anno di due cifre vale se è bisestile in uno dei due secoli.
Data dataDaParti(QStringView giorno, QStringView mese, QStringView anno, QStringView scritta)
{
    Data data;
    if (!soloCifre(giorno) || !soloCifre(mese) || !soloCifre(anno) || giorno.size() > 2 ||
        mese.size() > 2 || (anno.size() != 2 && anno.size() != 4)) {
        data.problema = QStringLiteral("data non leggibile: %1").arg(scritta);
        return data;
    }
    data.giorno = numero(giorno);
    data.mese = numero(mese);
    data.anno = anno.right(2);
    data.annoScritto = anno;
    data.annoPieno = anno.size() == 4 ? numero(anno) : 0;
    const bool esiste = data.annoPieno
                            ? QDate::isValid(data.annoPieno, data.mese, data.giorno)
                            : QDate::isValid(1900 + numero(data.anno), data.mese, data.giorno) ||
                                  QDate::isValid(2000 + numero(data.anno), data.mese, data.giorno);
    if (!esiste)
        data.problema = QStringLiteral("data impossibile: %1").arg(scritta);
    return data;
}

// Le tre parti di una data scritta con "/", "-" o ".", sempre lo stesso, fra le cifre; false se
// la forma è un'altra.
bool trePartiDiData(QStringView data, std::array<QStringView, 3>& parti)
{
    qsizetype inizio = 0;
    QChar separatore;
    int parte = 0;
    for (qsizetype i = 0; i <= data.size(); ++i) {
        if (i < data.size() && data[i] >= u'0' && data[i] <= u'9')
            continue;
        if (i == inizio || parte == 3)
            return false;
        parti[size_t(parte++)] = data.sliced(inizio, i - inizio);
        if (i == data.size())
            break;
        if (parte == 3 || (data[i] != u'/' && data[i] != u'-' && data[i] != u'.') ||
            (parte == 2 && data[i] != separatore))
            return false;
        separatore = data[i];
        inizio = i + 1;
    }
    return parte == 3;
}

// gg/mm/aaaa, g/m/aa, aaaa-mm-gg (anche con "-" o "." fra gg, mm e aa), o tre colonne. Un'ora
// dopo la data, come la scrive a volte Excel ("10/12/1985 00:00"), non conta.
Data leggiData(const DatiRiga& dati)
{
    QStringView data = pulito(dati.data);
    if (data.isEmpty()) {
        const QStringView giorno = pulito(dati.giorno);
        const QStringView mese = pulito(dati.mese);
        const QStringView anno = pulito(dati.anno);
        if (giorno.isEmpty() && mese.isEmpty() && anno.isEmpty())
            return {0, 0, {}, {}, 0, QStringLiteral("data di nascita mancante")};
        return dataDaParti(giorno, mese, anno, QStringLiteral("%1/%2/%3").arg(giorno, mese, anno));
    }
    if (const qsizetype ora = std::find(data.begin(), data.end(), u' ') - data.begin();
        ora > 0 && ora < data.size()) {
        const QStringView dopo = pulito(data.sliced(ora + 1));
        const bool soloOra = !dopo.isEmpty() && std::all_of(dopo.begin(), dopo.end(), [](QChar c) {
            return c == u':' || (c >= u'0' && c <= u'9');
        });
        if (soloOra)
            data = data.first(ora);
    }
    std::array<QStringView, 3> parti;
    if (!trePartiDiData(data, parti))
        return {0, 0, {}, {}, 0, QStringLiteral("data non leggibile: %1").arg(data)};
    if (parti[0].size() == 4)
        return dataDaParti(parti[2], parti[1], parti[0], data);
    return dataDaParti(parti[0], parti[1], parti[2], data);
}

// "M" o "F", da come lo scrive chi compila un elenco.
QString leggiSesso(const QString& testo, QString& problema)
{
    const QStringView sesso = pulito(testo);
    if (sesso == u"M") // il caso di quasi tutte le righe
        return QStringLiteral("M");
    if (sesso == u"F")
        return QStringLiteral("F");
    const auto uno = [&](std::initializer_list<QStringView> modi) {
        // Maiuscole e minuscole hanno lo stesso numero di caratteri: la lunghezza scarta prima.
        return std::any_of(modi.begin(), modi.end(), [&](QStringView modo) {
            return sesso.size() == modo.size() && sesso.compare(modo, Qt::CaseInsensitive) == 0;
        });
    };
    if (sesso.isEmpty())
        problema = QStringLiteral("sesso mancante");
    else if (uno({u"M", u"maschio", u"male", u"uomo"}))
        return QStringLiteral("M");
    else if (uno({u"F", u"femmina", u"female", u"donna"}))
        return QStringLiteral("F");
    else
        problema = QStringLiteral("sesso non valido: %1").arg(sesso);
    return {};
}

QString descrizione(const TabComuni& tab, int riga)
{
    return QStringLiteral("%1 (%2)").arg(tab.valore(riga, Campo::comune),
                                         tab.valore(riga, Campo::sigla));
}

// Il codice dell'altra forma in uso delle lettere Ä, Ö, Ü, Æ, Œ e ß, se il cognome o il nome ne
// hanno e se non è codice, quello già calcolato.
QString altraForma(const DatiRiga& dati, const QString& sesso, const Data& data,
                   QStringView codiceLuogo, const QString& codice)
{
    if (lettereDueForme(dati.cognome).isEmpty() && lettereDueForme(dati.nome).isEmpty())
        return {}; // il caso di quasi tutte le righe, senza unire i due testi
    const QList<Traslitterazione> lettere = lettereDueForme(dati.cognome + dati.nome);
    const QString altro = componiCodice(altraLettura(dati.cognome), altraLettura(dati.nome), sesso,
                                        data.giorno, data.mese, data.anno, codiceLuogo);
    if (altro == codice)
        return {};
    return QStringLiteral("con %1: %2").arg(descriviAltraForma(lettere), altro);
}

// Per chi è nato il giorno nascita, l'avviso su un luogo che non c'era più, dal suffisso
// " (FINO AL AAAA)" con cui si è trovato: per un codice di cui non si sa la validità.
QString avvisoSoppresso(const LuoghiElenco::Luogo& luogo, int riga, QDate nascita,
                        const TabComuni& tab)
{
    if (!nascita.isValid() || !luogo.finoAl || nascita.year() <= luogo.finoAl)
        return {};
    return QStringLiteral("il comune era già soppresso nel %1: %2")
        .arg(nascita.year())
        .arg(tab.valore(riga, Campo::comune));
}

// Quello che il confronto con il codice della riga prende dal calcolo: la persona come la vedrebbe
// la finestra di lavoro, con l'anno com'è scritto, e il luogo con cui si è composto il codice.
struct PerIlConfronto
{
    LuogoAllaNascita::Regola regola = LuogoAllaNascita::Regola::scelto;
    int riga = 0; // la riga dell'archivio del luogo alla nascita
    QString sesso;
    int giorno = 0;
    int mese = 0;
    QStringView anno; // come è scritto, dentro i dati della riga

    // La persona come la vede la finestra di verifica: fatta solo per un codice diverso.
    DatiPersona persona(const DatiRiga& dati, const TabComuni& tab) const
    {
        return {dati.cognome,
                dati.nome,
                sesso,
                QString::number(giorno),
                QString::number(mese),
                anno.toString(),
                tab.cella(riga, Campo::sigla).toString(),
                tab.cella(riga, Campo::comune).toString()};
    }
};

// Che cosa non va in un cognome o in un nome che c'è, di cui il codice non potrebbe scrivere le
// lettere: una lettera che il file ha perso (il "?" o il U+FFFD con cui un programma scrive una
// lettera che la sua codifica non ha), nessuna lettera, lettere senza una forma latina.
QString problemaLettere(QStringView testo, QStringView quale, bool& illeggibile)
{
    // Quasi tutti i nomi: solo ASCII, senza U+FFFD e con le lettere di base che hanno già.
    const bool ascii =
        std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (testo.contains(u'?') || (!ascii && testo.contains(QChar::ReplacementCharacter))) {
        if (illeggibile)
            return {};
        illeggibile = true;
        return QStringLiteral("lettera illeggibile: il file ha perso delle lettere; salvarlo come "
                              "CSV UTF-8");
    }
    if (const QString senza = ascii ? QString() : lettereSenzaBase(testo); !senza.isEmpty())
        return QStringLiteral("%1 con lettere che il codice non può scrivere: %2")
            .arg(quale, senza);
    const QList<uint> caratteri = ascii ? QList<uint>() : testo.toUcs4();
    const bool lettere =
        std::any_of(testo.begin(), testo.end(),
                    [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }) ||
        std::any_of(caratteri.begin(), caratteri.end(), [](uint c) {
            return QChar::isLetter(c) && QChar::category(c) != QChar::Letter_Modifier;
        });
    return lettere ? QString() : QStringLiteral("%1 senza lettere: %2").arg(quale, testo);
}

// Il codice e, quando c'è, quello che serve al confronto, in esito, riusandone la memoria.
void calcola(const DatiRiga& dati, LuoghiElenco& luoghi, PerIlConfronto* confronto,
             RisultatoRiga& esito)
{
    const auto senzaCodice = [&](Giudizio giudizio, const QString& nota) {
        esito.problema = true;
        esito.codice.truncate(0); // la memoria resta per il prossimo
        esito.giudizio = giudizio;
        esito.nota = nota;
    };
    QString problemi;
    bool illeggibile = false;
    const std::pair<QStringView, QStringView> parti[] = {{pulito(dati.cognome), u"cognome"},
                                                         {pulito(dati.nome), u"nome"}};
    for (const auto& [testo, quale] : parti) {
        aggiungi(problemi, testo.isEmpty() ? QStringLiteral("%1 mancante").arg(quale)
                                           : problemaLettere(testo, quale, illeggibile));
    }
    QString problemaSesso;
    const QString sesso = leggiSesso(dati.sesso, problemaSesso);
    aggiungi(problemi, problemaSesso);
    const Data data = leggiData(dati);
    aggiungi(problemi, data.problema);
    const LuoghiElenco::LuogoDellaRiga luogo = luoghi.cerca(dati.comune, dati.provincia);
    if (!luogo.riga)
        aggiungi(problemi, luogo.nota());
    if (!problemi.isEmpty())
        return senzaCodice(Giudizio::nonCalcolato, problemi);

    // Il luogo alla nascita, come nella finestra di lavoro.
    const TabComuni& tab = luoghi.tabella();
    const QDate nascita = dataNascita(data.giorno, data.mese, data.annoScritto, luoghi.oggi());
    // Di allora, quasi ogni riga legge solo quello che la scelta ha copiato accanto al codice.
    const LuoghiElenco::SceltaConCodice scelto = luoghi.perLaData(luogo, nascita);
    const QStringView codiceLuogo = scelto.codice;
    if (confronto)
        *confronto = {scelto.regola, scelto.riga, sesso, data.giorno, data.mese, data.annoScritto};
    if (scelto.regola == LuogoAllaNascita::Regola::candidati) {
        QString nota = luogo.nota();
        aggiungi(nota, scelto.nota);
        return senzaCodice(Giudizio::daControllare, nota);
    }
    componiCodiceIn(esito.codice, dati.cognome, dati.nome, sesso, data.giorno, data.mese, data.anno,
                    codiceLuogo);
    esito.problema = false;
    esito.giudizio = Giudizio::calcolato;
    esito.nota = luogo.nota();
    if (const QString cessato =
            scelto.daControllare
                ? scelto.nota
                : (scelto.noto ? QString()
                               : avvisoSoppresso(luoghi.luogo(luogo), scelto.riga, nascita, tab));
        !cessato.isEmpty()) {
        esito.problema = true;
        esito.giudizio = Giudizio::daControllare;
        esito.nota = cessato;
    } else {
        aggiungi(esito.nota, scelto.nota);
    }
    aggiungi(esito.nota, altraForma(dati, sesso, data, codiceLuogo, esito.codice));
}

RisultatoRiga calcola(const DatiRiga& dati, LuoghiElenco& luoghi, PerIlConfronto* confronto)
{
    RisultatoRiga esito;
    calcola(dati, luoghi, confronto, esito);
    return esito;
}

// Che cosa dice del luogo del codice la lettura di un codice, per le date di nascita che il
// codice può voler dire (ultima è la più recente); daControllare diventa vero se il luogo non c'era
// più.
QString avvisoSulCodice(const Verifica& verifica, QDate ultima, LuoghiElenco& luoghi,
                        bool& daControllare)
{
    // Il caso di quasi tutte le righe: il luogo c'era, e non si cerca il suo nome.
    if (!luoghi.notoMaNonValido(verifica.codiceCatastale, ultima))
        return {};
    const QList<QDate> nascite = nascitePossibili(verifica, luoghi.oggi());
    const auto& [nome, sigla] = luoghi.luogoDelCodice(verifica.codiceCatastale);
    return consiglioSulLuogo(verifica.codiceCatastale, nome, sigla, luoghi.successioni(), nascite,
                             daControllare, [&](QDate nascita) -> const LuogoAllaNascita& {
                                 return luoghi.alloraDelCodice(verifica.codiceCatastale, nascita);
                             });
}

} // namespace

const QString& LuoghiElenco::LuogoDellaRiga::nota() const
{
    return altro ? altro->nota : nessunaNota;
}

LuoghiElenco::LuogoDellaRiga LuoghiElenco::cerca(const QString& comune, const QString& provincia)
{
    // Prima come la finestra di lavoro: il nome esatto con la sigla, nell'indice della tabella.
    TabComuni::Chiave cercata;
    if (aTuttaLarghezza(comune, larghezzaComune, cercata.byte.data()) &&
        aTuttaLarghezza(provincia, larghezzaSigla, cercata.byte.data() + larghezzaComune) &&
        pulito(provincia).size() <= larghezzaSigla) {
        if (const int riga = tab.primaRiga(cercata))
            return {riga, nullptr};
    }
    chiave.resize(0);
    chiave.append(comune).append(QChar(0)).append(provincia);
    if (const auto fatta = fatte.constFind(chiave); fatta != fatte.cend())
        return {fatta->riga, &*fatta};
    if (fatte.size() >= massimoRicordate)
        fatte.clear();
    Luogo luogo = altreForme(comune, provincia);
    if (luogo.riga)
        luogo.tratti = &indici->tratti(luogo.righe);
    const Luogo& fatta = *fatte.insert(chiave, luogo);
    return {fatta.riga, &fatta};
}

const LuoghiElenco::Luogo& LuoghiElenco::luogo(const LuogoDellaRiga& trovato) const
{
    return trovato.altro ? *trovato.altro : indici->esatto(trovato.riga);
}

// Un valore per tratto di tempo, fatto alla prima domanda di un giorno del tratto.
template <typename T> class PerTratti
{
public:
    // I giorni in cui il valore può cambiare, in ordine e senza doppi.
    explicit PerTratti(QList<QDate> cambi)
        : confini(std::move(cambi)),
          valori(std::make_unique<UnaVolta<T>[]>(size_t(confini.size()) + 1))
    {
    }

    // Il valore del tratto del giorno; fai() lo fa per quel giorno, se è il primo.
    template <typename Fai> const T& valore(QDate giorno, Fai&& fai) const
    {
        return *tratto(giorno, std::forward<Fai>(fai)).valore;
    }

    // Lo stesso, con i giorni giuliani in cui il tratto comincia, compreso, e finisce, escluso.
    struct Tratto
    {
        const T* valore;
        qint64 dal;
        qint64 al;
    };
    template <typename Fai> Tratto tratto(QDate giorno, Fai&& fai) const
    {
        const auto dopo = std::upper_bound(confini.cbegin(), confini.cend(), giorno);
        const size_t k = size_t(dopo - confini.cbegin());
        return {&valori[k].valore(std::forward<Fai>(fai)),
                k == 0 ? std::numeric_limits<qint64>::min()
                       : confini[qsizetype(k) - 1].toJulianDay(),
                dopo == confini.cend() ? std::numeric_limits<qint64>::max() : dopo->toJulianDay()};
    }

private:
    QList<QDate> confini; // il tratto k comincia dal confine k - 1
    std::unique_ptr<UnaVolta<T>[]> valori;
};

struct TrattiDelLuogo
{
    QList<int> righe;
    PerTratti<SceltaPerLaData> scelte;
};

struct TrattiDelCodice
{
    QString codice;
    QString nome;
    QString sigla;
    // Il luogo di un tratto prende posto solo quando lo si chiede: di un codice con molti tratti
    // se ne chiedono pochi.
    PerTratti<std::unique_ptr<const LuogoAllaNascita>> luoghi;
};

namespace {

// La tabella con una riga in fondo per ogni luogo noto che non ha, in ordine di codice: il nome
// ufficiale, con il suffisso " (FINO AL AAAA)" se è cessato; non per un luogo di cui ha già il
// nome e la sigla con un altro codice, che vale come l'utente lo ha scritto.
TabComuni conILuoghiNoti(const TabComuni& tabComuni, const LuoghiNoti& noti)
{
    QSet<QString> presenti;
    for (int i = 1; i <= tabComuni.numComuni(); ++i)
        presenti.insert(tabComuni.valore(i, Campo::codiceCatastale));
    QStringList mancanti;
    for (auto luogo = noti.cbegin(); luogo != noti.cend(); ++luogo) {
        if (!presenti.contains(luogo.key()))
            mancanti << luogo.key();
    }
    if (mancanti.isEmpty())
        return tabComuni;
    std::sort(mancanti.begin(), mancanti.end());
    // Oltre la capienza dell'archivio, che vale per lista e non per questa tabella in memoria.
    QByteArray byte = tabComuni.byteInUso().toByteArray();
    for (const QString& codice : std::as_const(mancanti)) {
        const LuogoNoto& luogo = noti[codice];
        QString nome = luogo.comune;
        if (luogo.validita.cessato() && fineNome(nome).anno == 0) {
            if (const QString cessato = nomeCessato(nome, luogo.validita.ultimoGiorno());
                !cessato.isEmpty())
                nome = cessato;
        }
        const RecComune record =
            RecComune::daTesti({luogo.codiceIstat, nome, luogo.sigla, {}, {}, {}, {}, codice, {}});
        // Un comune che l'archivio ha già con quel nome e quella sigla resta il suo.
        if (!tabComuni.primaRiga(record[Campo::comune], record[Campo::sigla]))
            byte += record.inByte();
    }
    TabComuni tabella;
    tabella.caricaDaByte(byte, qint16(byte.size() / RecComune::lunghezza));
    return tabella;
}

} // namespace

IndiciLuoghi::IndiciLuoghi(const TabComuni& tabComuni, const LuoghiNoti& noti)
    : esteso(conILuoghiNoti(tabComuni, noti)), tab(esteso), luoghiNoti(noti),
      indiceSuccessioni(noti),
      esatti(std::make_unique<UnaVolta<LuogoTrovato>[]>(size_t(esteso.numComuni()) + 1))
{
}

const IndiceDeiVicini& IndiciLuoghi::indiceDeiVicini() const
{
    return indiceVicini.valore([this] { return IndiceDeiVicini(nomi().perNome); });
}

const NomiDelRegistro& IndiciLuoghi::registro() const
{
    return nomiDelRegistro.valore([this] { return NomiDelRegistro(luoghiNoti); });
}

IndiciLuoghi::~IndiciLuoghi() = default;

const LuogoTrovato& IndiciLuoghi::esatto(int riga)
{
    return esatti[size_t(riga)].valore([&] {
        LuogoTrovato luogo;
        luogo.riga = riga;
        luogo.righe = omonimi(riga);
        luogo.tratti = &tratti(luogo.righe);
        return luogo;
    });
}

QList<int> IndiciLuoghi::omonimi(int riga) const
{
    return perPrimaRiga
        .valore([this] {
            QHash<int, QList<int>> perPrima;
            QHash<QByteArray, int> prime;
            for (int i = 1; i <= tab.numComuni(); ++i) {
                const QByteArray chiave = tab.byteCella(i, Campo::comune)
                                              .toByteArray()
                                              .append(tab.byteCella(i, Campo::sigla));
                const auto prima = prime.constFind(chiave);
                if (prima == prime.cend())
                    prime.insert(chiave, i);
                else
                    perPrima[*prima].append(i);
            }
            for (auto tutte = perPrima.begin(); tutte != perPrima.end(); ++tutte)
                tutte->prepend(tutte.key());
            return perPrima;
        })
        .value(riga, {riga});
}

int IndiciLuoghi::rigaDelCodice(const QString& codice) const
{
    return perCodice
        .valore([this] {
            QHash<QString, int> righe;
            for (int i = tab.numComuni(); i >= 1; --i)
                righe.insert(tab.valore(i, Campo::codiceCatastale), i);
            return righe;
        })
        .value(codice);
}

bool IndiciLuoghi::notoMaNonValido(QStringView codice, QDate giorno) const
{
    const ValiditaDeiCodici& validita = validitaDeiCodici.valore([this] {
        ValiditaDeiCodici deiCodici;
        deiCodici.perPosto.resize(codiciPossibili);
        for (auto noto = luoghiNoti.cbegin(); noto != luoghiNoti.cend(); ++noto) {
            const int posto = postoDelCodice(noto.key());
            if (posto < 0)
                continue;
            ValiditaDeiCodici::Giorni& giorni = deiCodici.perPosto[size_t(posto)];
            const QList<Periodo>& periodi = noto->validita.periodi;
            if (periodi.size() != 1) {
                giorni = {1, 0};
                deiCodici.altre.insert(posto, &noto->validita);
                continue;
            }
            // Le date dei luoghi noti, dall'Ottocento in qua, stanno larghe in 32 bit.
            if (const QDate dal = periodi.front().dal; dal.isValid())
                giorni.dal = qint32(dal.toJulianDay());
            if (const QDate al = periodi.front().al; al.isValid())
                giorni.al = qint32(al.toJulianDay());
        }
        return deiCodici;
    });
    const int posto = postoDelCodice(codice);
    if (posto < 0)
        return false;
    const ValiditaDeiCodici::Giorni giorni = validita.perPosto[size_t(posto)];
    if (giorni.dal > giorni.al)
        return !validita.altre.value(posto)->comprende(giorno);
    const qint64 giuliano = giorno.toJulianDay();
    return giuliano < giorni.dal || giuliano > giorni.al;
}

const IndiciLuoghi::Nomi& IndiciLuoghi::nomi() const
{
    return nomiRidotti.valore([this] {
        Nomi ridotti;
        for (int i = 1; i <= tab.numComuni(); ++i) {
            const QString nome = tab.valore(i, Campo::comune);
            ridotti.perNome[nomeRidotto(nome)].append(i);
            if (const FineNome fine = fineNome(nome); fine.anno != 0)
                ridotti.perCessato[nomeRidotto(nome.left(fine.spazi))].append(i);
            const QString provincia = nomeRidotto(tab.valore(i, Campo::provincia));
            if (!provincia.isEmpty() && !ridotti.sigle.contains(provincia))
                ridotti.sigle.insert(provincia, tab.valore(i, Campo::sigla));
        }
        return ridotti;
    });
}

const TrattiDelLuogo& IndiciLuoghi::tratti(const QList<int>& righe)
{
    return trattiDeiLuoghi.valore(righe, [&] {
        QList<QDate> confini;
        for (const int riga : righe)
            confini << cambiDellaRegola(tab.valore(riga, Campo::codiceCatastale),
                                        tab.valore(riga, Campo::comune),
                                        tab.valore(riga, Campo::sigla),
                                        tab.valore(riga, Campo::codiceIstat), indiceSuccessioni);
        std::sort(confini.begin(), confini.end());
        confini.erase(std::unique(confini.begin(), confini.end()), confini.end());
        return TrattiDelLuogo{righe, PerTratti<SceltaPerLaData>(std::move(confini))};
    });
}

const QString& IndiciLuoghi::vicini(const QString& chiave, const QString& sigla,
                                    const std::function<QString()>& cerca)
{
    return nomiVicini.valore({chiave, sigla}, [&] {
        return ricercheVicini.fetch_add(1, std::memory_order_relaxed) < massimoSuggerimenti
                   ? cerca()
                   : QString();
    });
}

SceltaPerLaData IndiciLuoghi::sceltaDelGiorno(const QList<int>& righe, QDate nascita) const
{
    SceltaPerLaData scelta;
    scelta.luogo = luogoAllaNascita(righe, tab, indiceSuccessioni, nascita);
    scelta.noto = luoghiNoti.contains(tab.valore(scelta.luogo.riga, Campo::codiceCatastale));
    return scelta;
}

IndiciLuoghi::SceltaDelTratto IndiciLuoghi::scelta(const TrattiDelLuogo& tratti,
                                                   QDate nascita) const
{
    // Dentro il tratto la scelta è la stessa per ogni giorno: vale quella del primo che arriva.
    const auto tratto =
        tratti.scelte.tratto(nascita, [&] { return sceltaDelGiorno(tratti.righe, nascita); });
    return {tratto.valore, tratto.dal, tratto.al};
}

const TrattiDelCodice& IndiciLuoghi::trattiDelCodice(const QString& codice, const QString& nome,
                                                     const QString& sigla)
{
    return trattiDeiCodici.valore(postoDelCodice(codice), [&] {
        return TrattiDelCodice{codice, nome, sigla,
                               PerTratti<std::unique_ptr<const LuogoAllaNascita>>(
                                   cambiDelLuogoDelCodice(codice, nome, sigla, indiceSuccessioni))};
    });
}

const LuogoAllaNascita& IndiciLuoghi::alloraDelCodice(const TrattiDelCodice& tratti,
                                                      QDate nascita) const
{
    return *tratti.luoghi.valore(nascita, [&] {
        return std::make_unique<const LuogoAllaNascita>(luogoAlloraDelCodice(
            tratti.codice, tratti.nome, tratti.sigla, indiceSuccessioni, nascita));
    });
}

LuoghiElenco::SceltaConCodice LuoghiElenco::perLaData(const LuogoDellaRiga& trovato, QDate nascita)
{
    const auto dallaScelta = [](const PerLaData& scelta) -> SceltaConCodice {
        return {scelta.luogo.codice, scelta.luogo.nota, scelta.luogo.regola,
                scelta.luogo.riga,   scelta.noto,       scelta.luogo.daControllare()};
    };
    // I giorni di una data di nascita letta stanno sempre fra questi.
    constexpr qint64 primo = std::numeric_limits<qint32>::min();
    constexpr qint64 ultimo = std::numeric_limits<qint32>::max();
    const qint64 giorno = nascita.isValid() ? nascita.toJulianDay() : primo;
    const Luogo* const altro = trovato.altro;
    if (altro || giorno <= primo || giorno >= ultimo) {
        const Luogo& luogo = this->luogo(trovato);
        return dallaScelta(nascita.isValid() ? *indici->scelta(*luogo.tratti, nascita).scelta
                                             : perLaData(luogo.righe, nascita));
    }
    if (scelteRicordate.empty())
        scelteRicordate.resize(size_t(tab.numComuni()) + 1);
    SceltaRicordata& ricordata = scelteRicordate[size_t(trovato.riga)];
    if (ricordata.ricordata && giorno >= ricordata.dal && giorno < ricordata.al) {
        const auto fine = std::find(ricordata.codice.cbegin(), ricordata.codice.cend(), u'\0');
        return {QStringView(ricordata.codice.cbegin(), fine),
                nessunaNota,
                ricordata.regola,
                ricordata.riga,
                ricordata.noto,
                false};
    }
    const IndiciLuoghi::SceltaDelTratto tratto =
        indici->scelta(*indici->esatto(trovato.riga).tratti, nascita);
    const PerLaData& scelta = *tratto.scelta;
    const QString& codice = scelta.luogo.codice;
    ricordata = {qint32(std::clamp(tratto.dal, primo, ultimo)),
                 qint32(std::clamp(tratto.al, primo, ultimo)),
                 {},
                 scelta.luogo.regola,
                 qint16(scelta.luogo.riga),
                 scelta.noto,
                 scelta.luogo.nota.isEmpty() && !scelta.luogo.daControllare() &&
                     !codice.isEmpty() && codice.size() <= qsizetype(ricordata.codice.size()) &&
                     !codice.contains(QChar(0))};
    if (ricordata.ricordata)
        std::copy(codice.utf16(), codice.utf16() + codice.size(), ricordata.codice.begin());
    return dallaScelta(scelta);
}

const LuoghiElenco::PerLaData& LuoghiElenco::perLaData(const QList<int>& righe, QDate nascita)
{
    if (!nascita.isValid()) {
        senzaData = indici->sceltaDelGiorno(righe, nascita);
        return senzaData;
    }
    return *indici->scelta(indici->tratti(righe), nascita).scelta;
}

const LuogoAllaNascita& LuoghiElenco::alloraDelCodice(const QString& codice, QDate nascita)
{
    LuogoDelCodice& luogo = luogoDelPosto(codice);
    if (!luogo.tratti) {
        const auto& [nome, sigla] = luogo.nomeESigla;
        luogo.tratti = &indici->trattiDelCodice(codice, nome, sigla);
    }
    return indici->alloraDelCodice(*luogo.tratti, nascita);
}

const std::pair<QString, QString>& LuoghiElenco::luogoDelCodice(const QString& codice)
{
    return luogoDelPosto(codice).nomeESigla;
}

LuoghiElenco::LuogoDelCodice& LuoghiElenco::luogoDelPosto(const QString& codice)
{
    const int posto = postoDelCodice(codice);
    if (const auto fatto = luoghiDeiCodici.find(posto); fatto != luoghiDeiCodici.end())
        return *fatto;
    return *luoghiDeiCodici.insert(
        posto, {luogoDaCodice(codice, indici->rigaDelCodice(codice), tab, noti()), nullptr});
}

QString LuoghiElenco::vicini(const QString& chiave, const QString& sigla) const
{
    std::vector<Vicino> trovati;
    const int massima = std::max<int>(2, int(chiave.size()) / 4);
    // Nella provincia scritta è vicino anche un nome con tutte le parole scritte e altre
    // ("REGGIO EMILIA" per REGGIO NELL'EMILIA), dopo quelli con poche lettere diverse.
    QStringList parole = sigla.isEmpty() ? QStringList() : chiaveDelNome(chiave).split(u' ');
    if (parole.size() < 2)
        parole.clear();
    for (const IndiceDeiVicini::Trovato& nome :
         indici->indiceDeiVicini().cerca(chiave, massima, parole)) {
        for (const int riga : *nome.righe) {
            const bool stessaSigla = tab.valore(riga, Campo::sigla) == sigla;
            if (!nome.perLeParole || stessaSigla)
                trovati.push_back({nome.distanza, riga, stessaSigla});
        }
    }
    ordinaVicini(trovati);
    QStringList nomi;
    for (size_t i = 0; i < trovati.size() && i < 3; ++i)
        nomi << descrizione(tab, trovati[i].riga);
    return nomi.isEmpty() ? QString()
                          : QStringLiteral(", forse ") + nomi.join(QStringLiteral(", "));
}

LuoghiElenco::Luogo LuoghiElenco::altreForme(const QString& comune, const QString& provincia)
{
    const QString nome = comune.trimmed().toUpper();
    QString sigla = provincia.trimmed().toUpper();
    if (nome.isEmpty())
        return {0, {}, QStringLiteral("comune di nascita mancante"), 0, nullptr};

    const IndiciLuoghi::Nomi& nomi = indici->nomi();
    if (sigla.size() > larghezzaSigla) {
        const auto perProvincia = nomi.sigle.constFind(nomeRidotto(sigla));
        if (perProvincia == nomi.sigle.cend())
            return {0,
                    {},
                    QStringLiteral("provincia non trovata: %1").arg(provincia.trimmed()),
                    0,
                    nullptr};
        sigla = *perProvincia;
    }

    const QString chiave = nomeRidotto(nome.left(larghezzaComune));
    const auto righeCon = [&](const QHash<QString, QList<int>>& indice) {
        QList<int> righe = indice.value(chiave);
        if (!sigla.isEmpty())
            righe.removeIf([&](int riga) { return tab.valore(riga, Campo::sigla) != sigla; });
        return righe;
    };
    QList<int> righe = righeCon(nomi.perNome);
    int finoAl = 0;
    if (righe.isEmpty()) {
        righe = righeCon(nomi.perCessato);
        if (!righe.isEmpty()) {
            finoAl = fineNome(tab.valore(righe.front(), Campo::comune)).anno;
        }
    }
    QString altroNome;
    if (righe.isEmpty()) {
        righe = conIlRegistro(nome, sigla, altroNome);
        if (!righe.isEmpty())
            finoAl = fineNome(tab.valore(righe.front(), Campo::comune)).anno;
    }
    const QString scritto =
        sigla.isEmpty() ? nome : QStringLiteral("%1 (%2)").arg(nome, provincia.trimmed().toUpper());
    if (righe.isEmpty()) {
        QString nota = QStringLiteral("comune non trovato: %1").arg(scritto);
        nota += indici->vicini(chiave, sigla, [&] { return vicini(chiave, sigla); });
        return {0, {}, nota, 0, nullptr};
    }
    QStringList sigleDiverse;
    for (const int riga : righe) {
        const QString s = tab.valore(riga, Campo::sigla);
        if (!sigleDiverse.contains(s))
            sigleDiverse << s;
    }
    if (sigleDiverse.size() > 1)
        return {0,
                {},
                QStringLiteral("comune in più province, manca la sigla: %1 (%2)")
                    .arg(nome, sigleDiverse.join(QStringLiteral(", "))),
                0,
                nullptr};
    QString nota = altroNome;
    if (finoAl)
        aggiungi(nota, QStringLiteral("comune soppresso nel %1").arg(finoAl));
    return {righe.front(), righe, nota, finoAl, nullptr};
}

QList<int> LuoghiElenco::conIlRegistro(const QString& nome, const QString& sigla,
                                       QString& nota) const
{
    // Il luogo che il nome dice, con la sigla di allora o con quella della riga; fra più luoghi,
    // quello che ha avuto il nome per ultimo (CAPRANICA in provincia di RM: B688 fino al 1927,
    // B687 fino al 1872).
    int scelta = 0;
    NomeTrovato trovato;
    QStringList sigle;
    const auto fine = [](const NomeTrovato& t) {
        return t.nome->periodo.al.isValid() ? t.nome->periodo.al : QDate(9999, 12, 31);
    };
    for (const NomeTrovato& t : indici->registro().cerca(nome)) {
        const int riga = indici->rigaDelCodice(t.codice);
        if (!riga)
            continue;
        const QString siglaRiga = tab.valore(riga, Campo::sigla);
        if (!sigla.isEmpty() && t.nome->sigla != sigla && siglaRiga != sigla)
            continue;
        if (!sigle.contains(siglaRiga))
            sigle << siglaRiga;
        if (!scelta || fine(t) > fine(trovato)) {
            scelta = riga;
            trovato = t;
        }
    }
    // Senza sigla, un nome di luoghi di più province non decide.
    if (!scelta || (sigla.isEmpty() && sigle.size() > 1))
        return {};
    nota = notaDelNome(nome, trovato, tab.valore(scelta, Campo::comune));
    return indici->omonimi(scelta);
}

const QString& testoGiudizio(Giudizio giudizio)
{
    static const std::array<QString, 6> testi = {
        QStringLiteral("calcolato"),      QStringLiteral("non calcolato"),
        QStringLiteral("da controllare"), QStringLiteral("corretto"),
        QStringLiteral("errato"),         QStringLiteral("non verificato")};
    return testi[size_t(giudizio)];
}

RisultatoRiga calcolaRiga(const DatiRiga& dati, LuoghiElenco& luoghi)
{
    return calcola(dati, luoghi, nullptr);
}

void calcolaRiga(const DatiRiga& dati, LuoghiElenco& luoghi, RisultatoRiga& esito)
{
    calcola(dati, luoghi, nullptr, esito);
}

RisultatoRiga verificaRiga(const DatiRiga& dati, bool conDati, LuoghiElenco& luoghi)
{
    RisultatoRiga esito;
    if (pulito(dati.codice).isEmpty())
        return {true, {}, Giudizio::nonVerificato, QStringLiteral("codice fiscale mancante")};
    const Verifica verifica = verificaCodice(dati.codice);
    if (!verifica.valido) {
        // Sbagliato solo nel carattere di controllo (i primi quindici vanno): accanto, il codice
        // che danno i dati, per correggerlo.
        const bool soloControllo = conDati && !verifica.controlloAtteso.isNull() &&
                                   caratteriDelCodice(dati.codice).size() == 16;
        return {true, soloControllo ? calcola(dati, luoghi, nullptr).codice : QString(),
                Giudizio::errato, verifica.motivo};
    }
    // Come nella finestra di verifica: un codice numerico non ha dati di una persona da leggere.
    if (verifica.numerico)
        return {false,
                {},
                Giudizio::corretto,
                QStringLiteral("codice numerico di 11 cifre (provvisorio o di un soggetto diverso "
                               "da una persona fisica)")};
    // Come nella finestra di verifica: un giorno che non c'è in nessuno degli anni possibili.
    const QDate ultima = ultimaNascitaPossibile(verifica, luoghi.oggi());
    if (!ultima.isValid())
        return {true, {}, Giudizio::errato, dataImpossibile(verifica, luoghi.oggi())};
    const QString omocodia =
        verifica.omocodice ? QStringLiteral("omocodice di %1").arg(verifica.codiceBase) : QString();
    // Come nella finestra di verifica, il luogo del codice per le date che il codice può dire: se
    // in nessuna c'era più, il codice è ben formato ma il luogo è da controllare.
    bool luogoDaControllare = false;
    const QString avviso = avvisoSulCodice(verifica, ultima, luoghi, luogoDaControllare);
    if (!conDati) {
        QString nota = omocodia;
        aggiungi(nota, avviso);
        return {luogoDaControllare,
                {},
                luogoDaControllare ? Giudizio::daControllare : Giudizio::corretto,
                nota};
    }

    PerIlConfronto perIlConfronto;
    RisultatoRiga calcolo = calcola(dati, luoghi, &perIlConfronto);
    // Senza codice perché i dati non decidono il luogo, il confronto dice se il codice porta uno
    // dei luoghi possibili.
    if (calcolo.codice.isEmpty() && perIlConfronto.regola != LuogoAllaNascita::Regola::candidati) {
        QString nota =
            QStringLiteral("codice ben formato, ma non confrontato con i dati: ") + calcolo.nota;
        aggiungi(nota, avviso);
        return {true, {}, Giudizio::daControllare, nota};
    }
    // Il codice che il calcolo dà ai dati: vale quello che il calcolo dice della riga.
    if (verifica.codiceBase == calcolo.codice) {
        calcolo.giudizio = calcolo.giudizio == Giudizio::daControllare ? Giudizio::daControllare
                                                                       : Giudizio::corretto;
        QString nota = omocodia;
        aggiungi(nota, calcolo.nota);
        calcolo.nota = std::move(nota);
        return calcolo;
    }
    // Come nella finestra di verifica: che cosa differisce e la causa più probabile. Solo
    // l'omocodia o l'altra forma delle lettere lasciano il codice giusto.
    const Confronto confronto =
        confrontaCodice(dati.codice, perIlConfronto.persona(dati, luoghi.tabella()),
                        luoghi.tabella(), luoghi.successioni(), luoghi.oggi(),
                        [&](const QList<int>& righe, QDate nascita) -> const LuogoAllaNascita& {
                            return luoghi.perLaData(righe, nascita).luogo;
                        });
    // Il codice dei dati, con il luogo di allora per chi è nato prima che il luogo esistesse;
    // nessuno se allora potevano valere più luoghi e il codice non ne porta nessuno.
    esito.codice = calcolo.codice.isEmpty() ? confronto.codiceDaiDati : calcolo.codice;
    // Il controllo diverso si dice solo quando è l'unica parte diversa: altrimenti segue le altre.
    QList<ParteConfrontata> diverse;
    QList<ParteConfrontata> daControllare;
    for (const ParteConfrontata& parte : confronto.parti) {
        if (parte.giudizio == ParteConfrontata::Giudizio::diverso)
            diverse << parte;
        else if (parte.giudizio == ParteConfrontata::Giudizio::daControllare)
            daControllare << parte;
    }
    if (diverse.size() > 1)
        diverse.removeIf([](const ParteConfrontata& parte) {
            return parte.quale == formatoCodice::Parte::controllo;
        });
    const bool diverso = !diverse.isEmpty();
    QString nota = confronto.riepilogo;
    for (const ParteConfrontata& parte : diverse + daControllare)
        nota += QStringLiteral(" %1: %2").arg(parte.nome, parte.testo) +
                (parte.testo.endsWith(u'.') ? QString() : QStringLiteral("."));
    // La parte da controllare dice già del luogo quello che direbbe l'avviso.
    if (!avviso.isEmpty() && daControllare.isEmpty())
        nota += u' ' + avviso;
    luogoDaControllare = luogoDaControllare || !daControllare.isEmpty();
    esito.problema = diverso || calcolo.problema || luogoDaControllare;
    esito.giudizio = diverso              ? Giudizio::errato
                     : luogoDaControllare ? Giudizio::daControllare
                                          : Giudizio::corretto;
    esito.nota = nota;
    return esito;
}
