// Asio's non-template code, compiled once instead of in every file.
#include <boost/asio/impl/src.hpp>
