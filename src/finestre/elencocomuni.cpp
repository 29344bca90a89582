#include "elencocomuni.h"

#include "codifica.h"
#include "disegnonomi.h"
#include "tabcomuni.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int bitRiga = 16;
constexpr quint64 maschera = (quint64(1) << bitRiga) - 1;
static_assert(TabComuni::capacita <= maschera);

// Ordina le voci, ognuna la chiave nei bit alti e la riga nei 16 bassi, per chiave, senza
// cambiare l'ordine di quelle con la stessa chiave: una passata per ogni byte della chiave, dal
// più basso, saltando i byte uguali in tutte le voci.
void ordinaPerChiave(std::vector<quint64>& voci)
{
    std::vector<quint64> appoggio(voci.size());
    for (int spostamento = bitRiga; spostamento < 64; spostamento += 8) {
        std::array<size_t, 256> posti{};
        for (const quint64 voce : voci)
            ++posti[(voce >> spostamento) & 0xFF];
        if (std::find(posti.begin(), posti.end(), voci.size()) != posti.end())
            continue;
        size_t prossimo = 0;
        for (size_t& posto : posti)
            posto = std::exchange(prossimo, prossimo + posto);
        for (const quint64 voce : voci)
            appoggio[posti[(voce >> spostamento) & 0xFF]++] = voce;
        voci.swap(appoggio);
    }
}

// I nomi come li confronta QString, carattere per carattere.
bool primaDi(QByteArrayView a, QByteArrayView b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return codifica::ordine(x) < codifica::ordine(y);
    });
}

} // namespace

ModelloComuni::ModelloComuni(const TabComuni& tabComuni, QObject* genitore)
    : QAbstractListModel(genitore), tab(tabComuni)
{
    ricarica();
}

int ModelloComuni::rowCount(const QModelIndex& genitore) const
{
    return genitore.isValid() ? 0 : static_cast<int>(righeInOrdine.size());
}

QVariant ModelloComuni::data(const QModelIndex& indice, int ruolo) const
{
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int riga = righeInOrdine[static_cast<size_t>(indice.row())];
    if (riga == 0) // tolta dalla tabella, non ancora dall'elenco
        return {};
    switch (ruolo) {
    case Qt::DisplayRole:
        return tab.cella(riga, Campo::comune).toString();
    case ruoloRiga:
        return riga;
    default:
        return {};
    }
}

void ModelloComuni::ricarica()
{
    // I nomi si confrontano a tutta larghezza, sui posti dei loro byte (vedi codifica::ordine).
    // Si salta il prefisso che hanno tutti; dei sei byte che seguono si fa la chiave di un numero
    // di 64 bit, il primo nei bit alti e la riga nei 16 più bassi, così quasi ogni confronto è fra
    // due numeri, e solo a parità di chiave si guarda il resto del nome.
    constexpr qsizetype larghezza = RecComune::larghezza(Campo::comune);
    constexpr qsizetype byteChiave = (64 - bitRiga) / 8;
    const int numero = tab.numComuni();
    const auto nome = [this](int riga) { return tab.byteCella(riga, Campo::comune); };
    qsizetype prefisso = numero ? larghezza : 0;
    for (int riga = 2; riga <= numero && prefisso; ++riga) {
        // Quasi sempre il prefisso è tutto uguale, e basta confrontarlo in blocco.
        const QByteArrayView primo = nome(1).first(prefisso);
        const QByteArrayView questo = nome(riga).first(prefisso);
        if (questo != primo)
            prefisso =
                std::mismatch(questo.begin(), questo.end(), primo.begin()).first - questo.begin();
    }
    const qsizetype resto = std::min(prefisso + byteChiave, larghezza);
    std::vector<quint64> voci(static_cast<size_t>(numero));
    for (int riga = 1; riga <= numero; ++riga) {
        const QByteArrayView n = nome(riga);
        quint64 chiave = 0;
        for (qsizetype c = prefisso; c < prefisso + byteChiave; ++c)
            chiave = chiave << 8 | (c < larghezza ? codifica::ordine(n[c]) : 0);
        voci[size_t(riga - 1)] = chiave << bitRiga | quint64(riga);
    }
    ordinaPerChiave(voci);
    for (auto inizio = voci.begin(); inizio != voci.end();) {
        const auto fine = std::find_if(inizio, voci.end(), [inizio](quint64 voce) {
            return voce >> bitRiga != *inizio >> bitRiga;
        });
        if (fine - inizio > 1)
            std::sort(inizio, fine, [&](quint64 a, quint64 b) {
                const QByteArrayView x = nome(int(a & maschera)).sliced(resto);
                const QByteArrayView y = nome(int(b & maschera)).sliced(resto);
                return x != y ? primaDi(x, y) : a < b;
            });
        inizio = fine;
    }

    beginResetModel();
    righeInOrdine.resize(static_cast<size_t>(numero));
    std::transform(voci.begin(), voci.end(), righeInOrdine.begin(),
                   [](quint64 voce) { return int(voce & maschera); });
    endResetModel();
}

QModelIndex ModelloComuni::voceDi(int riga) const
{
    const auto dove = std::find(righeInOrdine.begin(), righeInOrdine.end(), riga);
    return dove == righeInOrdine.end() ? QModelIndex()
                                       : index(static_cast<int>(dove - righeInOrdine.begin()));
}

void ModelloComuni::rigaAggiunta()
{
    const int riga = tab.numComuni();
    Q_ASSERT(righeInOrdine.size() + 1 == static_cast<size_t>(riga));
    // Dopo tutti i comuni con lo stesso nome: la nuova riga è l'ultima di lista.
    const QByteArrayView nome = tab.byteCella(riga, Campo::comune);
    const auto dove = std::upper_bound(righeInOrdine.begin(), righeInOrdine.end(), nome,
                                       [this](QByteArrayView n, int altra) {
                                           return primaDi(n, tab.byteCella(altra, Campo::comune));
                                       });
    const int voce = static_cast<int>(dove - righeInOrdine.begin());
    beginInsertRows({}, voce, voce);
    righeInOrdine.insert(dove, riga);
    endInsertRows();
}

void ModelloComuni::rigaTolta(int riga)
{
    // La tabella è già cambiata: prima si rimettono i numeri delle righe, perché nulla legga la
    // riga sbagliata mentre la voce se ne va, poi si toglie la voce.
    const auto dove = std::find(righeInOrdine.begin(), righeInOrdine.end(), riga);
    Q_ASSERT(dove != righeInOrdine.end());
    *dove = 0;
    for (int& altra : righeInOrdine) {
        if (altra > riga)
            --altra;
    }
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole, ruoloRiga});

    const int voce = static_cast<int>(dove - righeInOrdine.begin());
    beginRemoveRows({}, voce, voce);
    righeInOrdine.erase(dove);
    endRemoveRows();
}

ElencoComuni::ElencoComuni(ModelloComuni* modello, QWidget* genitore) : QListView(genitore)
{
    setModel(modello);
    setItemDelegate(new DisegnoNomi(this));
    // Righe tutte alte uguale: la vista non misura il testo di ognuno dei 9000 comuni.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Entrando con il fuoco la vista fa corrente la prima voce senza sceglierla: conta solo la
    // voce scelta, che cambia con un clic o con un tasto.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& scelte) {
                if (!scelte.isEmpty() && !sceltaDelProgramma)
                    emit scelta(scelte.indexes().constFirst());
            });
    // Un clic sulla voce già scelta non cambia la scelta, ma la rifà.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& voce) {
        if (giaSceltaAlClic && selectionModel()->isSelected(voce))
            emit scelta(voce);
    });
}

void ElencoComuni::mostraScelta(const QModelIndex& voce)
{
    const QScopedValueRollback<bool> delProgramma(sceltaDelProgramma, true);
    if (!voce.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(voce, QItemSelectionModel::ClearAndSelect);
    scrollTo(voce);
}

void ElencoComuni::mousePressEvent(QMouseEvent* evento)
{
    const QModelIndex voce = indexAt(evento->position().toPoint());
    giaSceltaAlClic = voce.isValid() && selectionModel()->isSelected(voce);
    QListView::mousePressEvent(evento);
}

void ElencoComuni::rowsAboutToBeRemoved(const QModelIndex& genitore, int primo, int ultimo)
{
    // Se se ne va la voce corrente, Qt sceglierebbe da sé la vicina, senza che l'utente abbia
    // scelto niente: l'elenco resta invece senza voce scelta, come all'avvio.
    const int corrente = currentIndex().row();
    if (corrente >= primo && corrente <= ultimo)
        selectionModel()->clear();
    QListView::rowsAboutToBeRemoved(genitore, primo, ultimo);
}
