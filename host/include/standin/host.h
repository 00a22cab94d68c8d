// The stand-in host as a whole.
#pragma once

namespace standin {

// Offers every creatable host class in the process class table (a single call at start-up;
// calling it again is harmless), so that the libraries create them by class id.
void register_host_classes();

// The parts of it: geometry services; definition services; part, port and output services.
void register_geometry_classes();
void register_definition_classes();
void register_part_classes();

}  // namespace standin
