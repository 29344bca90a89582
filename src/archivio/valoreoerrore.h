#pragma once

#include <QString>

#include <utility>
#include <variant>

// Il modo in cui il programma restituisce un valore che può mancare per un errore: chi legge o
// compone qualcosa restituisce ValoreOErrore<T, E>, che contiene il valore o l'errore, mai tutti e
// due. L'errore è una spiegazione in italiano (QString) per le letture dei testi e dei byte; un
// Esito (vedi esito.h) per le operazioni sui file, che dicono anche l'azione e il file.
//
// Un'operazione che non ha un valore da restituire restituisce soltanto l'errore: un Esito per i
// file, una QString vuota se va tutto bene per le altre.

// Il segno che una funzione restituisce l'errore e non il valore: return Errore{motivo}.
template <typename E> struct Errore
{
    E motivo;
};
template <typename E> Errore(E) -> Errore<E>;

template <typename T, typename E = QString> class [[nodiscard]] ValoreOErrore
{
public:
    ValoreOErrore(T valore) : contenuto(std::in_place_index<0>, std::move(valore)) {}
    ValoreOErrore(Errore<E> errore) : contenuto(std::in_place_index<1>, std::move(errore.motivo)) {}

    bool ok() const { return contenuto.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Solo se ok(), solo se !ok(): chiedere l'altro è un errore di programma, che si ferma con
    // std::bad_variant_access.
    const T& valore() const& { return std::get<0>(contenuto); }
    T& valore() & { return std::get<0>(contenuto); }
    T&& valore() && { return std::get<0>(std::move(contenuto)); }
    const E& errore() const { return std::get<1>(contenuto); }

private:
    std::variant<T, E> contenuto;
};
