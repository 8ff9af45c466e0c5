#pragma once
// Typed events kept per engine. A part raises an event of a plain struct type it declares;
// a part above it listens, so the one raising needs no header of the one listening.
//
//   struct TimeLeftChanged { int32_t seconds; };
//   Subscription s = Events<TimeLeftChanged>::Subscribe(engine, [](TimeLeftChanged& e) { ... });
//   Events<TimeLeftChanged>::Raise(engine, {12});
//
// An event may carry answer fields that a listener fills in (a question asked of whoever
// listens); Raise returns the event as the listeners left it.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace gh {

// A listener's hold on one event: destroying it, or Reset, unsubscribes. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> leave) : leave_(std::move(leave)) {}
  Subscription(Subscription&& other) noexcept : leave_(std::exchange(other.leave_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      leave_ = std::exchange(other.leave_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto leave = std::exchange(leave_, {})) leave();
  }
  bool active() const { return static_cast<bool>(leave_); }

 private:
  std::function<void()> leave_;
};

template <typename E>
class Events {
 public:
  using Handler = std::function<void(E&)>;

  static Subscription Subscribe(Engine& engine, Handler handler) {
    std::shared_ptr<List> list = Of(engine);
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    list->entries.push_back(entry);
    // The list may go first (the engine freed before the listener): then there is nothing to leave.
    return Subscription([weakList = std::weak_ptr<List>(list), weakEntry = std::weak_ptr<Entry>(entry)] {
      auto l = weakList.lock();
      auto e = weakEntry.lock();
      if (!l || !e) return;
      e->live = false;
      std::erase(l->entries, e);
    });
  }

  // Calls the listeners in the order they subscribed. One that leaves while the event runs
  // is not called after it left; one that joins is called from the next raise on.
  static E Raise(Engine& engine, E event = {}) {
    const std::vector<std::shared_ptr<Entry>> entries = Of(engine)->entries;
    for (const auto& entry : entries)
      if (entry->live && entry->handler) entry->handler(event);
    return event;
  }

  static size_t Listeners(Engine& engine) { return Of(engine)->entries.size(); }

 private:
  struct Entry {
    Handler handler;
    bool live;
  };
  struct List {
    std::vector<std::shared_ptr<Entry>> entries;
  };
  struct Slot {
    std::shared_ptr<List> list = std::make_shared<List>();
  };
  static std::shared_ptr<List> Of(Engine& engine) { return engine.Local<Slot>().list; }
};

// Subscribes `handler` to E and keeps the hold in `holds`, the list of what a component listens
// to: the component stops listening when the list goes with it.
template <typename E>
void Hear(std::vector<Subscription>& holds, Engine& engine, typename Events<E>::Handler handler) {
  holds.push_back(Events<E>::Subscribe(engine, std::move(handler)));
}

}  // namespace gh
