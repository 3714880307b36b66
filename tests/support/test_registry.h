#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Every test class of a folder registers itself here; the folder's one
// executable runs them all.
class TestRegistry {
 public:
  using Factory = std::function<std::unique_ptr<QObject>()>;
  static std::vector<Factory>& Factories() {
    static std::vector<Factory> factories;
    return factories;
  }
};

template <typename T>
struct TestRegistrar {
  TestRegistrar() {
    TestRegistry::Factories().push_back([] { return std::make_unique<T>(); });
  }
};

#define VEXA_REGISTER_TEST(Class) static const TestRegistrar<Class> vexa_registrar_##Class;
