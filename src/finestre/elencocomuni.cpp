#include "finestre/elencocomuni.h"

#include "archivio/codifica.h"
#include "archivio/tabcomuni.h"
#include "finestre/disegnonomi.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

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
    const SegnaliTabella* segnali = &tab.segnali();
    connect(segnali, &SegnaliTabella::ricaricata, this, &ModelloComuni::ricarica);
    connect(segnali, &SegnaliTabella::rigaAggiunta, this, &ModelloComuni::rigaAggiunta);
    connect(segnali, &SegnaliTabella::rigaRiscritta, this, &ModelloComuni::rigaRiscritta);
    connect(segnali, &SegnaliTabella::rigaTolta, this, &ModelloComuni::rigaTolta);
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
    // Per ogni riga i posti dei byte del nome (vedi codifica::ordine), calcolati una volta: due
    // chiavi si confrontano come i loro nomi, e a parità di nome resta l'ordine di lista.
    using Chiave = std::array<quint8, RecComune::larghezza(Campo::comune)>;
    const int numero = tab.numComuni();
    std::vector<Chiave> chiavi(static_cast<size_t>(numero) + 1);
    for (int riga = 1; riga <= numero; ++riga) {
        const QByteArrayView nome = tab.byteCella(riga, Campo::comune);
        std::transform(nome.begin(), nome.end(), chiavi[size_t(riga)].begin(), codifica::ordine);
    }
    std::vector<int> ordinate(static_cast<size_t>(numero));
    std::iota(ordinate.begin(), ordinate.end(), 1);
    std::stable_sort(ordinate.begin(), ordinate.end(),
                     [&chiavi](int a, int b) { return chiavi[size_t(a)] < chiavi[size_t(b)]; });

    beginResetModel();
    righeInOrdine = std::move(ordinate);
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

void ModelloComuni::rigaRiscritta(int riga)
{
    // Con lo stesso nome (una modifica dal riquadro) la voce resta al suo posto; con un altro
    // nome (un luogo segnato con il nome di oggi) l'elenco si rifà.
    const QModelIndex voce = voceDi(riga);
    const auto posto = static_cast<size_t>(voce.row());
    const auto primaRiga = [this](int a, int b) {
        const QByteArrayView nomeA = tab.byteCella(a, Campo::comune);
        const QByteArrayView nomeB = tab.byteCella(b, Campo::comune);
        return primaDi(nomeA, nomeB) || (!primaDi(nomeB, nomeA) && a < b);
    };
    if ((posto > 0 && !primaRiga(righeInOrdine[posto - 1], riga)) ||
        (posto + 1 < righeInOrdine.size() && !primaRiga(riga, righeInOrdine[posto + 1]))) {
        ricarica();
        return;
    }
    emit dataChanged(voce, voce, {Qt::DisplayRole});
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
