#pragma once
// One file per endpoint family; each adds its routes to the one router.
#include "http/router.h"

namespace demo {

void addHealthRoutes(Router& router);
void addAuthRoutes(Router& router);
void addEmployeeRoutes(Router& router);
void addCustomerRoutes(Router& router);

inline void addAllRoutes(Router& router) {
    addHealthRoutes(router);
    addAuthRoutes(router);
    addEmployeeRoutes(router);
    addCustomerRoutes(router);
}

} // namespace demo
