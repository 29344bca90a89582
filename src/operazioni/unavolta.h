#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

// Un valore fatto alla prima domanda da chi arriva primo e poi solo letto: più thread lo chiedono
// insieme, chi arriva mentre si fa aspetta che sia fatto, e poi vale per tutti lo stesso.
template <typename T> class UnaVolta
{
public:
    // Il valore; fai() lo fa, la prima volta sola.
    template <typename Fai> const T& valore(Fai&& fai) const
    {
        // Fatto il valore, basta leggere: call_once costa a ogni domanda.
        if (!pronto.load(std::memory_order_acquire)) {
            std::call_once(fatto, [&] {
                dato.emplace(std::forward<Fai>(fai)());
                pronto.store(true, std::memory_order_release);
            });
        }
        return *dato;
    }

private:
    mutable std::once_flag fatto;
    mutable std::atomic<bool> pronto{false};
    mutable std::optional<T> dato;
};

// Lo stesso, un valore per chiave: il posto di una chiave si trova sotto un blocco breve, il valore
// si fa fuori dal blocco, così chi chiede un'altra chiave non aspetta.
template <typename Chiave, typename T> class UnaVoltaPerChiave
{
public:
    template <typename Fai> const T& valore(const Chiave& chiave, Fai&& fai) const
    {
        const UnaVolta<T>* posto = nullptr;
        {
            const std::lock_guard blocco(mutex);
            posto = &posti[chiave]; // un nodo di std::map non si sposta
        }
        return posto->valore(std::forward<Fai>(fai));
    }

private:
    mutable std::mutex mutex;
    mutable std::map<Chiave, UnaVolta<T>> posti;
};
