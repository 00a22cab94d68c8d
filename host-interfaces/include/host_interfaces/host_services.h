// Everything the libraries see of the host.
#pragma once

#include "host_interfaces/definition_services.h"
#include "host_interfaces/geometry_services.h"
#include "host_interfaces/member_names.h"
#include "host_interfaces/part_services.h"
#include "host_interfaces/symbol_services.h"
