#include "elencocomuni.h"

#include "disegnonomi.h"
#include "tabcomuni.h"

#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

struct Voce
{
    quint64 chiave;
    int riga;
};

// Ordina le voci per chiave senza cambiare l'ordine di quelle con la stessa chiave: una passata
// per ogni byte della chiave, dal più basso, saltando i byte uguali in tutte le voci.
void ordinaPerChiave(std::vector<Voce>& voci)
{
    std::vector<Voce> appoggio(voci.size());
    for (int spostamento = 0; spostamento < 64; spostamento += 8) {
        std::array<size_t, 256> posti{};
        for (const Voce& voce : voci)
            ++posti[(voce.chiave >> spostamento) & 0xFF];
        if (std::find(posti.begin(), posti.end(), voci.size()) != posti.end())
            continue;
        size_t prossimo = 0;
        for (size_t& posto : posti)
            posto = std::exchange(prossimo, prossimo + posto);
        for (const Voce& voce : voci)
            appoggio[posti[(voce.chiave >> spostamento) & 0xFF]++] = voce;
        voci.swap(appoggio);
    }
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
    // I nomi si confrontano a tutta larghezza, carattere per carattere come fa QString. Si salta
    // il prefisso che hanno tutti; dei quattro caratteri che seguono si fa un numero di 64 bit,
    // il primo nei bit alti, così quasi ogni confronto è fra due numeri, e solo a parità di
    // numero si guarda il resto del nome.
    constexpr size_t larghezza = RecComune::larghezza(Campo::comune);
    const size_t numero = static_cast<size_t>(tab.numComuni());
    std::vector<const char16_t*> nomi(numero);
    for (size_t i = 0; i < numero; ++i)
        nomi[i] = tab.cella(int(i + 1), Campo::comune).utf16();
    size_t prefisso = larghezza;
    for (const char16_t* nome : nomi) {
        // Quasi sempre il prefisso è tutto uguale, e basta confrontarlo in blocco.
        if (std::memcmp(nome, nomi.front(), prefisso * sizeof(char16_t)) != 0)
            prefisso = size_t(std::mismatch(nome, nome + prefisso, nomi.front()).first - nome);
    }
    const size_t resto = std::min(prefisso + 4, larghezza);
    std::vector<Voce> voci(numero);
    for (size_t i = 0; i < numero; ++i) {
        quint64 chiave = 0;
        for (size_t c = prefisso; c < prefisso + 4; ++c)
            chiave = chiave << 16 | (c < larghezza ? nomi[i][c] : 0);
        voci[i] = {chiave, int(i + 1)};
    }
    ordinaPerChiave(voci);
    for (auto inizio = voci.begin(); inizio != voci.end();) {
        const auto fine = std::find_if(inizio, voci.end(), [inizio](const Voce& voce) {
            return voce.chiave != inizio->chiave;
        });
        if (fine - inizio > 1)
            std::sort(inizio, fine, [&](const Voce& a, const Voce& b) {
                const auto x = std::u16string_view(nomi[static_cast<size_t>(a.riga - 1)] + resto,
                                                   larghezza - resto);
                const auto y = std::u16string_view(nomi[static_cast<size_t>(b.riga - 1)] + resto,
                                                   larghezza - resto);
                return x != y ? x < y : a.riga < b.riga;
            });
        inizio = fine;
    }

    beginResetModel();
    righeInOrdine.resize(numero);
    std::transform(voci.begin(), voci.end(), righeInOrdine.begin(),
                   [](const Voce& voce) { return voce.riga; });
    endResetModel();
}

void ModelloComuni::rigaAggiunta()
{
    const int riga = tab.numComuni();
    Q_ASSERT(righeInOrdine.size() + 1 == static_cast<size_t>(riga));
    // Dopo tutti i comuni con lo stesso nome: la nuova riga è l'ultima di lista.
    const auto nome = tab.cella(riga, Campo::comune);
    const auto dove = std::upper_bound(
        righeInOrdine.begin(), righeInOrdine.end(), nome,
        [this](const auto& n, int altra) { return n < tab.cella(altra, Campo::comune); });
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
                if (!scelte.isEmpty())
                    emit scelta(scelte.indexes().constFirst());
            });
    // Un clic sulla voce già scelta non cambia la scelta, ma la rifà.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& voce) {
        if (giaSceltaAlClic && selectionModel()->isSelected(voce))
            emit scelta(voce);
    });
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
