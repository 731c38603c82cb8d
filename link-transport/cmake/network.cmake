# The link's network side: sockets and TLS through Qt Network, awaitable from QCoro coroutines,
# and DNS-SD through the Avahi daemon's client library.
find_package(QCoro6 REQUIRED COMPONENTS Core)
find_package(PkgConfig REQUIRED)
pkg_check_modules(AVAHI REQUIRED IMPORTED_TARGET avahi-client)
quillaro_link(CuelineLinkTransport PUBLIC QCoro6::Core PRIVATE PkgConfig::AVAHI)
target_compile_definitions(CuelineLinkTransport PRIVATE QUILLARO_VERSION="${PROJECT_VERSION}")
