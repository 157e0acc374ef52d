#pragma once
// The shop's seller pages over the same trades the relay lists (TradePages.h): the
// sold-items list and each order's detail page, so that an order read from the pages and
// the same order downloaded can be set side by side.
#include "FakeWebService.h"
#include "TradePages.h"
#include <vector>

// Serves `orders` as the sold-items list and their detail pages, in GBK.
void serveSellerPages(FakeWebService& site, const std::vector<FakeTrade>& orders);
