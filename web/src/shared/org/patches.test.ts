import { describe, expect, it } from 'vitest';

import { toDecimalString } from '@/shared/api/wire';

import {
  hoursFromInput,
  legalEntityPatch,
  mapPointText,
  postIn,
  siteIn,
  sitePatch,
  templateColumnsIn,
  type NewSiteDraft,
  type SiteEditDraft,
} from './patches';
import type { GeoPoint, LegalEntityOut, SitePatch } from './types';

const corner = (lat: string, lon: string): GeoPoint => ({
  lat: toDecimalString(lat),
  lon: toDecimalString(lon),
});
const SHAPE = [corner('61.254012', '73.396215'), corner('61.255', '73.397'), corner('61.253', '73.398')];

describe('sitePatch keeps "not sent", "" and null apart', () => {
  const cases: [name: string, draft: SiteEditDraft, body: SitePatch][] = [
    ['an untouched point is not sent, so it stays', { name: ' Склад ' }, { name: 'Склад' }],
    ['an emptied point field is sent as "" and removes the point', { mapPoint: '   ' }, { map_point: '' }],
    [
      'a pasted point is sent trimmed, unparsed',
      { mapPoint: ' 61,254012; 73,396215 ' },
      { map_point: '61,254012; 73,396215' },
    ],
    ['a removed territory is sent as null', { shape: null }, { geofence_polygon: null }],
    ['an empty territory is sent as null too', { shape: [] }, { geofence_polygon: null }],
    ['a kept territory is sent as it is', { shape: SHAPE }, { geofence_polygon: SHAPE }],
    [
      'an emptied text field is null, not ""',
      { city: '  ', address: 'ул. Промышленная, 4' },
      { city: null, address: 'ул. Промышленная, 4' },
    ],
    [
      'no patrol and no senior are null',
      { patrolIntervalHours: null, fieldManagerId: null },
      { patrol_interval_hours: null, field_manager_employee_id: null },
    ],
    ['closing a site', { isActive: false }, { is_active: false }],
  ];
  it.each(cases)('%s', (_name, draft, body) => {
    expect(sitePatch(draft)).toStrictEqual(body);
  });
});

describe('siteIn', () => {
  const draft: NewSiteDraft = {
    name: '  Склад «Заря», Сургут ',
    customerId: 'c1',
    legalEntityId: 'le1',
    siteTypeId: null,
    contractId: null,
    city: 'Сургут',
    region: '',
    address: ' ',
    mapPoint: '',
    radiusM: 200,
    shape: [],
    patrolIntervalHours: null,
    fieldManagerId: null,
    timezone: 'Asia/Yekaterinburg',
  };

  it('sends empty texts, an empty point and no territory as null', () => {
    expect(siteIn(draft)).toStrictEqual({
      name: 'Склад «Заря», Сургут',
      customer_id: 'c1',
      legal_entity_id: 'le1',
      site_type_id: null,
      contract_id: null,
      city: 'Сургут',
      region: null,
      address: null,
      map_point: null,
      geofence_radius_m: 200,
      geofence_polygon: null,
      patrol_interval_hours: null,
      field_manager_employee_id: null,
      timezone: 'Asia/Yekaterinburg',
    });
  });
});

describe('legalEntityPatch', () => {
  const stored: LegalEntityOut = {
    id: 'le1',
    name: 'ООО ЧОО «Тарвел-Щит»',
    short_name: null,
    inn: '7701234567',
    bank_details: 'р/с 40702810000000000001',
    signer_name: 'Иванов И. И.',
    is_active: true,
  };

  it.each([
    [
      'only what differs after trimming is sent',
      { name: ' ООО ЧОО «Тарвел-Щит» ', bank_details: 'р/с 40702810000000000002' },
      { bank_details: 'р/с 40702810000000000002' },
    ],
    ['an emptied requisite is null', { signer_name: '  ' }, { signer_name: null }],
    ['an empty field that was empty is not sent', { short_name: '', kpp: '' }, {}],
    ['a field absent from the record counts as empty', { kpp: '770101001' }, { kpp: '770101001' }],
  ])('%s', (_name, edited, body) => {
    expect(legalEntityPatch(stored, edited)).toStrictEqual(body);
  });
});

describe('hours typed by a person', () => {
  it.each([
    ['63,5', '63.5'],
    [' 24 ', '24'],
    ['558.0', '558.0'],
    ['12,5,5', null],
    ['1e3', null],
    ['', null],
    ['двенадцать', null],
  ])('%s → %s', (typed, sent) => {
    expect(hoursFromInput(typed)).toBe(sent);
  });

  it('a post with unreadable hours is not built at all', () => {
    expect(postIn({ name: 'КПП', hours: '24 ч', category: null, scheduleType: null, guards: 1 })).toBeNull();
    expect(
      postIn({ name: ' КПП ', hours: '63,5', category: 5, scheduleType: 'round_24', guards: 2 }),
    ).toStrictEqual({
      name: 'КПП',
      hours_per_day: '63.5',
      required_guard_category: 5,
      schedule_type: 'round_24',
      simultaneous_guards: 2,
    });
  });
});

describe('templateColumnsIn', () => {
  it('sends the list in its order and an inherited caption as null, never as the caption text', () => {
    expect(
      templateColumnsIn(
        [
          { code: 'total', isVisible: true, titleOverride: null },
          { code: 'official_paid', isVisible: true, titleOverride: ' Официально получать ' },
          { code: 'fine', isVisible: false, titleOverride: '   ' },
        ],
        4,
      ),
    ).toStrictEqual({
      columns: [
        { column_code: 'total', is_visible: true, title_override: null },
        { column_code: 'official_paid', is_visible: true, title_override: 'Официально получать' },
        { column_code: 'fine', is_visible: false, title_override: null },
      ],
      version: 4,
    });
  });
});

describe('mapPointText', () => {
  it('writes the stored point back in the form the server accepts, or nothing', () => {
    expect(mapPointText({ lat: '61.254012', lon: '73.396215' })).toBe('61.254012, 73.396215');
    expect(mapPointText({ lat: null, lon: null })).toBe('');
  });
});
