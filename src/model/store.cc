// The single instance of the network model store.
#include "model/store.h"

namespace cvsim {

Store store;

void reset_store() {
  store = Store{};
}

}  // namespace cvsim
