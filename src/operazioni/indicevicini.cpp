#include "operazioni/indicevicini.h"

#include "archivio/registro.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>

// Il minimo di una riga della tabella non cala mai nelle righe dopo: oltre il limite ci si ferma.
int distanzaDiModifica(QStringView a, QStringView b, int limite)
{
    QVarLengthArray<int, 64> riga(b.size() + 1); // i nomi della tabella sono più corti
    for (qsizetype j = 0; j < riga.size(); ++j)
        riga[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonale = riga[0];
        riga[0] = int(i);
        int minimo = riga[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int sopra = riga[j];
            riga[j] =
                std::min({sopra + 1, riga[j - 1] + 1, diagonale + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonale = sopra;
            minimo = std::min(minimo, riga[j]);
        }
        if (minimo > limite)
            return limite + 1;
    }
    return riga.back();
}

namespace {

using Conti = std::array<std::uint8_t, 32>;

Conti conti(QStringView nome)
{
    // Un tipo per lettera dei nomi ridotti; gli altri caratteri, rari, stanno in pochi tipi.
    const auto tipo = [](char16_t c) -> size_t {
        if (c >= u'A' && c <= u'Z')
            return c - u'A';
        if (c >= u'0' && c <= u'9')
            return 26;
        if (c == u' ')
            return 27;
        if (c == u'\'')
            return 28;
        if (c < 0x80)
            return 29;
        return 30 + (c & 1);
    };
    Conti conti{};
    for (const QChar c : nome) {
        std::uint8_t& quanti = conti[tipo(c.unicode())];
        if (quanti < 255) // fermarsi può solo far scartare meno
            ++quanti;
    }
    return conti;
}

// Una distanza di modifica fra due nomi non è mai meno di metà della differenza dei loro conti più
// quella delle loro lunghezze (in cerca, perché).
int differenza(const Conti& a, const Conti& b)
{
    int differenza = 0;
    for (size_t k = 0; k < a.size(); ++k)
        differenza += std::abs(int(a[k]) - int(b[k]));
    return differenza;
}

} // namespace

IndiceDeiVicini::IndiceDeiVicini(const QHash<QString, QList<int>>& perNome)
{
    // In ordine di lunghezza, contando prima quanti nomi ha ogni lunghezza.
    qsizetype piuLungo = 0;
    for (auto nome = perNome.cbegin(); nome != perNome.cend(); ++nome)
        piuLungo = std::max(piuLungo, nome.key().size());
    perLunghezza.assign(size_t(piuLungo) + 2, 0);
    for (auto nome = perNome.cbegin(); nome != perNome.cend(); ++nome)
        ++perLunghezza[size_t(nome.key().size()) + 1];
    for (size_t lunghezza = 1; lunghezza < perLunghezza.size(); ++lunghezza)
        perLunghezza[lunghezza] += perLunghezza[lunghezza - 1];
    std::vector<size_t> posti(perLunghezza.begin(), perLunghezza.end() - 1);
    nomi.resize(size_t(perNome.size()));
    for (auto nome = perNome.cbegin(); nome != perNome.cend(); ++nome)
        nomi[posti[size_t(nome.key().size())]++] = {nome.key(), nome.value()};
    contiDeiNomi.reserve(nomi.size());
    for (int i = 0; i < int(nomi.size()); ++i) {
        contiDeiNomi.push_back(conti(nomi[size_t(i)].testo));
        for (const QString& parola : chiaveDelNome(nomi[size_t(i)].testo).split(u' ')) {
            std::vector<int>& conLaParola = perParola[parola];
            if (conLaParola.empty() || conLaParola.back() != i) // una parola ripetuta nel nome
                conLaParola.push_back(i);
        }
    }
}

std::vector<IndiceDeiVicini::Trovato> IndiceDeiVicini::cerca(QStringView chiave, int limite,
                                                             const QStringList& parole) const
{
    std::vector<Trovato> trovati;
    const qsizetype lunghezza = chiave.size();
    const qsizetype piuLungo = qsizetype(perLunghezza.size()) - 2;
    const Conti cercati = conti(chiave);
    // Ogni modifica toglie un carattere a un tipo, ne aggiunge uno a un tipo, o fa le due cose:
    // fra due nomi ne servono almeno quanti caratteri uno ha in più dell'altro, tipo per tipo, e
    // il più grande dei due numeri è metà della differenza dei conti più quella delle lunghezze.
    const qsizetype piuCorta = std::max<qsizetype>(0, lunghezza - limite);
    const qsizetype piuLunga = std::min(piuLungo, lunghezza + limite);
    for (qsizetype l = piuCorta; l <= piuLunga; ++l) {
        const int soglia = 2 * limite - int(std::abs(l - lunghezza));
        for (size_t i = perLunghezza[size_t(l)]; i < perLunghezza[size_t(l) + 1]; ++i) {
            if (differenza(cercati, contiDeiNomi[i]) > soglia)
                continue;
            if (const int d = distanzaDiModifica(chiave, nomi[i].testo, limite); d <= limite)
                trovati.push_back({&nomi[i].righe, d, false});
        }
    }
    if (parole.isEmpty())
        return trovati;
    // Fra i nomi con la parola che ne ha meno, quelli che hanno anche le altre.
    std::vector<const std::vector<int>*> conLeParole;
    for (const QString& parola : parole) {
        const auto con = perParola.constFind(parola);
        if (con == perParola.cend())
            return trovati;
        conLeParole.push_back(&*con);
    }
    const std::vector<int>* scorsi = *std::min_element(
        conLeParole.begin(), conLeParole.end(),
        [](const std::vector<int>* a, const std::vector<int>* b) { return a->size() < b->size(); });
    for (const int i : *scorsi) {
        const Nome& nome = nomi[size_t(i)];
        const bool tutte = std::all_of(conLeParole.begin(), conLeParole.end(),
                                       [&](const std::vector<int>* con) {
                                           return std::binary_search(con->begin(), con->end(), i);
                                       }) &&
                           std::all_of(parole.begin(), parole.end(), [&](const QString& parola) {
                               return nome.testo.contains(parola);
                           });
        if (!tutte)
            continue;
        const int d = std::abs(nome.testo.size() - lunghezza) <= limite
                          ? distanzaDiModifica(chiave, nome.testo, limite)
                          : limite + 1;
        if (d > limite) // entro il limite c'è già
            trovati.push_back({&nome.righe, d, true});
    }
    return trovati;
}
