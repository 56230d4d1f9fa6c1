#pragma once
// Every process-wide singleton (director, caches, stores, DataManager, ...)
// registers its teardown here when it is first created. Destroying a host
// calls destroyAll(), so the next host in the same process starts from
// nothing. Teardown runs in reverse order of creation.
#include <functional>
#include <string>

namespace engine {

class Singletons {
public:
    static void add(const std::string& name, std::function<void()> destroy);
    // Tears down every registered singleton, newest first. Singletons created
    // during the teardown are torn down too.
    static void destroyAll();
    static bool isRegistered(const std::string& name);
};

} // namespace engine
