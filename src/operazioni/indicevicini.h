#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// La distanza di modifica fra a e b (quanti caratteri cambiare, togliere o aggiungere) quando non
// supera limite. Oltre il limite un numero più grande: limite + 1 se nessun inizio di b sta entro
// limite da a, altrimenti la distanza stessa.
int distanzaDiModifica(QStringView a, QStringView b, int limite);

// I nomi ridotti della tabella, messi in ordine una volta sola per cercare quelli vicini a un nome
// che non si trova: per lunghezza, con quanti caratteri di ogni tipo ha ciascuno, così che un nome
// troppo diverso si scarta senza calcolarne la distanza; e per parola. Dopo la costruzione si
// legge soltanto, anche da più thread insieme.
class IndiceDeiVicini
{
public:
    // perNome: ogni nome ridotto con le sue righe della tabella.
    explicit IndiceDeiVicini(const QHash<QString, QList<int>>& perNome);

    struct Trovato
    {
        const QList<int>* righe; // le righe del nome, vive quanto l'indice
        int distanza;            // come la dà distanzaDiModifica con il limite
        bool perLeParole;        // oltre il limite, trovato per le parole
    };

    // I nomi con distanzaDiModifica(chiave, nome, limite) entro limite, che sono lunghi quanto
    // chiave a meno di limite caratteri; poi, fra gli altri, quelli che hanno fra le loro parole
    // (il nome con chiaveDelNome, diviso agli spazi) ciascuna di parole e la contengono come testo,
    // con distanzaDiModifica se la lunghezza è entro il limite e altrimenti limite + 1. Ogni nome
    // una volta sola, in un ordine che non conta.
    std::vector<Trovato> cerca(QStringView chiave, int limite, const QStringList& parole) const;

private:
    struct Nome
    {
        QString testo;
        QList<int> righe;
    };
    std::vector<Nome> nomi; // in ordine di lunghezza
    // Quanti caratteri di ogni tipo ha nomi[i]; più caratteri possono avere lo stesso tipo.
    std::vector<std::array<std::uint8_t, 32>> contiDeiNomi;
    std::vector<size_t> perLunghezza; // il primo nome di ogni lunghezza; in fondo nomi.size()
    QHash<QString, std::vector<int>> perParola; // gli indici dei nomi con la parola, crescenti
};
