#include "archivio/tabcomuni.h"

#include "archivio/codifica.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

namespace {

qsizetype inizio(int i)
{
    return qsizetype(i - 1) * RecComune::lunghezza;
}

constexpr qsizetype larghezzaComune = RecComune::larghezza(Campo::comune);
constexpr qsizetype larghezzaSigla = RecComune::larghezza(Campo::sigla);
static_assert(RecComune::posizione(Campo::sigla) ==
              RecComune::posizione(Campo::comune) + larghezzaComune);

// Una sigla è sempre di due caratteri, cioè un numero di 32 bit: ordinati i numeri, l'ordine è
// quello del testo. Le sigle di due caratteri ASCII, cioè quasi tutte, si segnano in una mappa
// di bit, le altre si raccolgono a parte.
std::vector<quint32> raccogliSigle(QByteArrayView byte)
{
    static_assert(RecComune::larghezza(Campo::sigla) == 2);
    std::bitset<128 * 128> ascii;
    std::vector<quint32> sigle;
    for (qsizetype i = RecComune::posizione(Campo::sigla); i < byte.size();
         i += RecComune::lunghezza) {
        const char16_t prima = codifica::daWindows1252(byte[i]);
        const char16_t seconda = codifica::daWindows1252(byte[i + 1]);
        if (prima < 128 && seconda < 128)
            ascii.set(size_t(prima) * 128 + seconda);
        else
            sigle.push_back(quint32(prima) << 16 | seconda);
    }
    for (size_t posto = 0; posto < ascii.size(); ++posto) {
        if (ascii.test(posto))
            sigle.push_back(quint32(posto / 128) << 16 | quint32(posto % 128));
    }
    std::sort(sigle.begin(), sigle.end());
    sigle.erase(std::unique(sigle.begin(), sigle.end()), sigle.end());
    return sigle;
}

} // namespace

TabComuni::TabComuni(const TabComuni& altra)
    : byte(altra.byte), testo(altra.testo), conTesto(altra.conTesto)
{
}

TabComuni& TabComuni::operator=(const TabComuni& altra)
{
    if (this != &altra) {
        byte = altra.byte;
        testo = altra.testo;
        conTesto = altra.conTesto;
        indice.svuota();
        emit avvisi->ricaricata();
    }
    return *this;
}

TabComuni::TabComuni(TabComuni&& altra) noexcept
    : byte(std::move(altra.byte)), testo(std::move(altra.testo)), conTesto(altra.conTesto)
{
    altra.dopoLoSpostamento();
}

TabComuni& TabComuni::operator=(TabComuni&& altra) noexcept
{
    byte = std::move(altra.byte);
    testo = std::move(altra.testo);
    conTesto = altra.conTesto;
    indice.svuota();
    altra.dopoLoSpostamento();
    emit avvisi->ricaricata();
    return *this;
}

void TabComuni::dopoLoSpostamento()
{
    byte.clear();
    testo.clear();
    conTesto = false;
    indice.svuota();
}

TabComuni::~TabComuni() = default;

void TabComuni::fuoriTabella(int i) const
{
    qFatal("TabComuni: riga %d fuori dalle %d della tabella", i, int(numComuni()));
}

QStringView TabComuni::testoCella(int i, Campo campo) const
{
    return QStringView(testo).sliced(byteCella(i, campo).data() - byte.constData(),
                                     RecComune::larghezza(campo));
}

QAnyStringView TabComuni::cella(int i, Campo campo) const
{
    if (conTesto)
        return testoCella(i, campo);
    const QByteArrayView celle = byteCella(i, campo);
    return QLatin1StringView(celle.data(), celle.size());
}

QString TabComuni::valore(int i, Campo campo) const
{
    if (conTesto)
        return senzaSpazi(testoCella(i, campo)).toString();
    return QString::fromLatin1(senzaSpazi(byteCella(i, campo)));
}

TabComuni::Chiave TabComuni::chiave(int i) const
{
    Chiave chiave;
    const QByteArrayView campi = byteRiga(i).sliced(RecComune::posizione(Campo::comune));
    std::copy_n(campi.begin(), chiave.byte.size(), chiave.byte.begin());
    return chiave;
}

int TabComuni::primaRiga(QStringView comune, QStringView sigla) const
{
    // Un testo che non ha la larghezza del campo, o che Windows-1252 non rappresenta, non è in
    // nessuna riga.
    Chiave cercata;
    if (comune.size() != larghezzaComune || sigla.size() != larghezzaSigla ||
        !codifica::aWindows1252Esatto(comune, cercata.byte.data()) ||
        !codifica::aWindows1252Esatto(sigla, cercata.byte.data() + larghezzaComune))
        return 0;
    return primaRiga(cercata);
}

int TabComuni::primaRiga(const Chiave& cercata) const
{
    if (!indice.pronto.load(std::memory_order_acquire)) {
        const std::lock_guard blocco(indice.rifacimento);
        if (!indice.pronto.load(std::memory_order_relaxed)) {
            // Dall'ultima riga alla prima: di più righe uguali resta la prima.
            indice.righe.reserve(numComuni());
            for (int i = numComuni(); i >= 1; --i) {
                const Chiave di = chiave(i);
                if (indice.righe.contains(di))
                    indice.ripetute.insert(di);
                indice.righe.insert(di, i);
            }
            indice.pronto.store(true, std::memory_order_release);
        }
    }
    return indice.righe.value(cercata, 0);
}

QList<int> TabComuni::righe(QStringView comune, QStringView sigla) const
{
    const int prima = primaRiga(comune, sigla);
    if (!prima)
        return {};
    QList<int> trovate{prima};
    // primaRiga ha già rifatto l'indice: di solito il nome è di una riga sola.
    if (!indice.ripetute.contains(chiave(prima)))
        return trovate;
    const QByteArrayView nome = byteCella(prima, Campo::comune);
    const QByteArrayView provincia = byteCella(prima, Campo::sigla);
    for (int i = prima + 1; i <= numComuni(); ++i) {
        if (byteCella(i, Campo::sigla) == provincia && byteCella(i, Campo::comune) == nome)
            trovate << i;
    }
    return trovate;
}

QStringList TabComuni::sigle() const
{
    const std::vector<quint32> diverse = raccogliSigle(byte);
    QStringList testi;
    testi.reserve(qsizetype(diverse.size()));
    for (const quint32 sigla : diverse) {
        const QChar lettere[] = {QChar(char16_t(sigla >> 16)), QChar(char16_t(sigla & 0xFFFF))};
        testi << QString(lettere, 2);
    }
    return testi;
}

void TabComuni::cambiati(qsizetype da, qsizetype quanti)
{
    indice.svuota();
    const QByteArrayView nuovi = QByteArrayView(byte).sliced(da, quanti);
    if (conTesto) {
        testo.resize(byte.size());
        const QString caratteri = codifica::daWindows1252(nuovi);
        std::copy(caratteri.cbegin(), caratteri.cend(), testo.begin() + da);
    } else if (!codifica::comeLatin1(nuovi)) {
        testo = codifica::daWindows1252(byte);
        conTesto = true;
    }
}

void TabComuni::caricaDaByte(QByteArray byteLetti, qint16 n)
{
    Q_ASSERT(byteLetti.size() >= inizio(n + 1));
    if (byteLetti.size() != inizio(n + 1))
        byteLetti = byteLetti.first(inizio(n + 1));
    byte = std::move(byteLetti);
    testo.clear();
    conTesto = false;
    cambiati(0, byte.size());
    emit avvisi->ricaricata();
}

void TabComuni::riempiRiga(int i, const RecComune& record)
{
    byte.replace(inizio(i), RecComune::lunghezza, record.inByte());
    cambiati(inizio(i), RecComune::lunghezza);
    emit avvisi->rigaRiscritta(i);
}

void TabComuni::aggiungi(const RecComune& record)
{
    Q_ASSERT(numComuni() < capacita);
    const qsizetype prima = byte.size();
    byte += record.inByte();
    cambiati(prima, RecComune::lunghezza);
    emit avvisi->rigaAggiunta();
}

void TabComuni::togli(int i)
{
    Q_ASSERT(i >= 1 && i <= numComuni());
    indice.svuota();
    byte.remove(inizio(i), RecComune::lunghezza);
    if (conTesto)
        testo.remove(inizio(i), RecComune::lunghezza);
    emit avvisi->rigaTolta(i);
}
